#include "collect/GModel.h"
#include "collect/FClass.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class TestDocumentModel : public GModel {
    TARVEX_CLASS(TestDocumentModel)
};

}  // namespace

TARVEX_DEFINE_CLASS(TestDocumentModel, GModel, 0)

TEST(GModel, PrintsAsAnObjectOfItsClass) {
    GModel model("Mix");
    std::ostringstream out;
    model.printOn(out);
    EXPECT_EQ(out.str(), "Object - GModel\n");
}

TEST(GModel, DisplayNameIsTheClassNameUnlessOverridden) {
    EXPECT_EQ(GModel().getDisplayName(), "GModel");
    EXPECT_EQ(TestDocumentModel().getDisplayName(), "TestDocumentModel");
}

TEST(GModel, NameIsCopiedByCloneAndCopy) {
    GModel model("Take 1");
    model.retain();
    CmObject* cloned = model.clone();
    auto* copy = static_cast<GModel*>(cloned);
    EXPECT_EQ(copy->getNameText(), "Take 1");
    EXPECT_EQ(copy->getRefCount(), 1);
    copy->setName("Take 2");
    EXPECT_EQ(model.getNameText(), "Take 1");
    copy->release();

    EXPECT_TRUE(GModel().getNameText().isEmpty());
    EXPECT_FALSE(model.isModified());
    EXPECT_EQ(model.openWindow(0), nullptr);
    EXPECT_EQ(model.getIcon(), nullptr);
}
