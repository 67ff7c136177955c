// Built without referring to any class of the library by symbol: the classes
// are only found when their registrations survived static linking.

#include "collect/FClassRegistry.h"

#include <gtest/gtest.h>

TEST(Registration, ClassesOfTheLibraryAreFoundByName) {
    for (const char* name : { "CmObject",
                              "FClass",
                              "FShared",
                              "FThreadShared",
                              "GModel",
                              "CmString",
                              "FClassRegistry",
                              "CmContainer",
                              "CmLinkedList",
                              "CmDLinkedList",
                              "CmIDLinkedList",
                              "CmILinkedList",
                              "CmIDLink",
                              "CmILink",
                              "CmStack",
                              "CmQueue",
                              "CmArray",
                              "CmBuffer",
                              "CmBitSet",
                              "CmBTree",
                              "CmHashTable",
                              "CmDictionary",
                              "CmBTreeDictionary",
                              "CmHashDictionary",
                              "CmAssociation",
                              "FIDSet",
                              "FIndex",
                              "FPointer",
                              "FDependencies",
                              "FMessage",
                              "FMessageAttribute",
                              "FMessenger",
                              "FReceiver",
                              "FInitializer",
                              "FTerminator" })
        EXPECT_NE(FClassRegistry::findClass(name), nullptr) << name;
}
