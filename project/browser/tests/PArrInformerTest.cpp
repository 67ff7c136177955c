// The browser's tree: the order of the project's entries, the layouts and
// filters kept per kind of folder in the defaults, the filter itself, and
// how the tree follows the project without rebuilding after its own edits.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UIntValue.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/tests/BrowserProject.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "transport/TSignatureTrack.h"

#include <gtest/gtest.h>

namespace {

class ArrInformerTest : public BrowserProject {
protected:
    static FDefaults* section() {
        return FDefaultPool::getGlobal()->getSection(PArrInformer::sectionName, PArrInformer::sectionKey);
    }
    // Shows the folder of the object in the right pane, as the browser window does.
    bool show(const CmObject* object) {
        return informer->folderSelected(object ? entryOf(object) : nullptr, *columns, true);
    }
    std::vector<std::string> visibleChildren(const CmObject* folder) {
        std::vector<std::string> shown;
        GTreeEntry* entry = entryOf(folder);
        for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling())
            if (informer->isVisible(child)) {
                CmText text;
                informer->getCellText(child, 1, text);
                shown.emplace_back(PArrInformer::linkOf(child)->getEvent()->getClassName());
            }
        return shown;
    }
    void rootChanged() {
        root->changed(0);
        if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
    }

    FSharedHolder<UColumnList> columns { new UColumnList };
};

}  // namespace

TEST_F(ArrInformerTest, AProjectWithoutTracksShowsTheTempoAndSignatureTracks) {
    root.reset(new MRoot("Empty"));
    openBrowser();
    EXPECT_EQ(childTitles(tree->getRoot()), (std::vector<std::string> { "Tempo Track", "Signature Track" }));
}

TEST_F(ArrInformerTest, TracksComeFirstInProjectOrderAndAFolderKeepsItsOrder) {
    EXPECT_EQ(childTitles(tree->getRoot()),
              (std::vector<std::string> { "Keys", "Drums", "Tempo Track", "Signature Track" }));
    // A folder track keeps its own order: its audio track, then its automation.
    EXPECT_EQ(childTitles(entryOf(drums)), (std::vector<std::string> { "Audio", "Automation" }));
    EXPECT_EQ(informer->hasChildrenHint(PArrInformer::linkOf(entryOf(riff)), true), 0);
    EXPECT_EQ(informer->hasChildrenHint(PArrInformer::linkOf(entryOf(riff)), false), 1);
    EXPECT_FALSE(informer->mayHaveChildren(PArrInformer::linkOf(entryOf(note))));
}

TEST_F(ArrInformerTest, TheFirstStartWritesElevenLayoutsAndASecondKeepsTheUsersLayout) {
    FDefaults* defaults = section();
    ASSERT_NE(defaults, nullptr);
    for (int kind = PArrInformer::viewDefault; kind < PArrInformer::viewKindCount; ++kind)
        EXPECT_NE(defaults->getObject(PArrInformer::layoutKey(kind), "UColumnList"), nullptr) << kind;
    EXPECT_EQ(defaults->getObject(PArrInformer::layoutKey(PArrInformer::viewUndefined), "UColumnList"), nullptr);
    std::int32_t value = -1;
    EXPECT_TRUE(defaults->readInt(PArrInformer::midiFilterKey, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(defaults->readInt(PArrInformer::audioEventFilterKey, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(defaults->readInt(PArrInformer::syncSelectionKey, value));
    EXPECT_EQ(value, 1);

    auto* changed = PArrInformer::makeLayout(PArrInformer::viewMidiPart);
    changed->setWidth(0, 333);
    defaults->setObject(PArrInformer::layoutKey(PArrInformer::viewMidiPart), changed);
    PArrInformer::registerDefaults();
    auto* kept = static_cast<UColumnList*>(
        defaults->getObject(PArrInformer::layoutKey(PArrInformer::viewMidiPart), "UColumnList"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->findColumn(0)->getWidth(), 333);
}

TEST_F(ArrInformerTest, AFolderKindRestoresItsFilterChoiceAndColumnWidths) {
    EXPECT_TRUE(show(riff));
    EXPECT_EQ(informer->getViewKind(), PArrInformer::viewMidiPart);
    EXPECT_EQ(informer->getFilterKind(), PArrInformer::filterMidiPart);
    EXPECT_EQ(filter->getItemCount(), 8);
    EXPECT_TRUE(filter->isEnabled());
    EXPECT_EQ(insertKinds->getItemCount(), 5);
    columns->setWidth(0, 180);
    filter->setValue(1);

    EXPECT_TRUE(show(kick));
    EXPECT_EQ(informer->getViewKind(), PArrInformer::viewAudioEvent);
    EXPECT_EQ(filter->getItemCount(), 3);
    EXPECT_EQ(filter->getValue(), 0);
    EXPECT_EQ(columns->findColumn(0)->getWidth(), 100);

    EXPECT_TRUE(show(riff));
    EXPECT_EQ(filter->getValue(), 1);
    EXPECT_EQ(columns->findColumn(0)->getWidth(), 180);
    EXPECT_EQ(columns->getColumnCount(), 7);
}

TEST_F(ArrInformerTest, KindsOfFoldersFollowTheirLinks) {
    struct Case {
        const CmObject* folder;
        int view;
        int insert;
        int filter;
    };
    const Case cases[] = {
        { nullptr, PArrInformer::viewAnyEvent, PArrInformer::insertTrack, PArrInformer::filterNothing },
        { keys, PArrInformer::viewMidiTrack, PArrInformer::insertMidiTrackPart, PArrInformer::filterNothing },
        { drums, PArrInformer::viewAnyEvent, PArrInformer::insertNothing, PArrInformer::filterNothing },
        { drumTrack, PArrInformer::viewAudioTrack, PArrInformer::insertAudioTrackPart, PArrInformer::filterNothing },
        { riff, PArrInformer::viewMidiPart, PArrInformer::insertMidiEvent, PArrInformer::filterMidiPart },
        { kick, PArrInformer::viewAudioEvent, PArrInformer::insertRegion, PArrInformer::filterAudioEvent },
        { root->getSignatureTrack(), PArrInformer::viewSignatureTrack, PArrInformer::insertSignature,
          PArrInformer::filterNothing },
    };
    for (const Case& c : cases) {
        show(c.folder);
        EXPECT_EQ(informer->getViewKind(), c.view);
        EXPECT_EQ(informer->getInsertKind(), c.insert);
        EXPECT_EQ(informer->getFilterKind(), c.filter);
    }
}

TEST_F(ArrInformerTest, TheMidiFilterShowsOneKindOfEvent) {
    show(riff);
    EXPECT_EQ(visibleChildren(riff).size(), 3u);
    filter->setValue(1);
    EXPECT_EQ(visibleChildren(riff), (std::vector<std::string> { "MMidiNote" }));
    filter->setValue(3);
    EXPECT_EQ(visibleChildren(riff), (std::vector<std::string> { "MMidiProgramChange" }));
    filter->setValue(7);
    EXPECT_EQ(visibleChildren(riff), (std::vector<std::string> { "MMidiSysex" }));
}

TEST_F(ArrInformerTest, AnOwnEditIsNotRebuiltAgainButAnOutsideChangeIs) {
    show(riff);
    entryOf(riff);
    FSharedHolder<UIntValue> channel(new UIntValue(1, 16));
    channel->setValue(3);
    ASSERT_TRUE(informer->applyCellEdit(entryOf(note), 6, channel.get()));
    EXPECT_TRUE(informer->willIgnoreNextRootChange());
    rootChanged();
    EXPECT_FALSE(informer->willIgnoreNextRootChange());
    EXPECT_EQ(informer->getRebuildCount(), 0);

    auto* added = new MMidiNote();
    added->setStart(5.0);
    added->setLength(0.5);
    static_cast<MListNode*>(riff->getNode())->insertEvent(added);
    riff->getNode()->extendRangeByEvent(added, true);
    rootChanged();
    EXPECT_GE(informer->getRebuildCount(), 1);
    EXPECT_EQ(entryOf(riff)->countChildren(false), 4);
}
