// Graphs of objects read from damaged or hostile archives of both kinds: what
// a failed read made is released, an object never refers to itself while it
// is read, and an owner that lets a graph go with FArchive::discardRead
// leaves nothing behind. Every object of these graphs is counted.

#include "collect/CmAssociation.h"
#include "collect/CmDictionary.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "collect/FTableArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace {

int liveObjects = 0;

// A counted leaf.
class GraphLeaf : public FShared {
    TARVEX_CLASS(GraphLeaf)
    GraphLeaf() { ++liveObjects; }
    ~GraphLeaf() override { --liveObjects; }
    bool readFrom(FArchive* archive) override { return archive->getStream()->readInt32(value); }
    bool writeTo(FArchive* archive) const override { return archive->getStream()->writeInt32(value); }
    std::int32_t value { 7 };
};

// Refuses its contents when read.
class GraphRefusing : public FShared {
    TARVEX_CLASS(GraphRefusing)
    GraphRefusing() { ++liveObjects; }
    ~GraphRefusing() override { --liveObjects; }
    bool readFrom(FArchive* archive) override {
        std::int32_t ignored = 0;
        archive->getStream()->readInt32(ignored);
        return false;
    }
    bool writeTo(FArchive* archive) const override { return archive->getStream()->writeInt32(1); }
};

// Owns one child, written as shared.
class GraphHolder : public FShared {
    TARVEX_CLASS(GraphHolder)
    GraphHolder() { ++liveObjects; }
    ~GraphHolder() override {
        --liveObjects;
        if (child != nullptr && child != this) child->release();
    }
    bool readFrom(FArchive* archive) override {
        child = archive->readSharedObject(nullptr);
        return true;
    }
    bool writeTo(FArchive* archive) const override { return archive->writeSharedObject(child); }
    CmObject* child { nullptr };
};

// The counted objects of a written graph, and what the graph's top is.
struct Graph {
    // Releases the writer's side, breaking any cycle it was built with.
    ~Graph() {
        for (CmObject* object : made) {
            if (auto* container = dynamic_cast<CmContainer*>(object)) {
                container->setOwnership(CmContainer::Ownership::none);
                container->removeAll();
            } else if (auto* holder = dynamic_cast<GraphHolder*>(object)) {
                holder->child = nullptr;
            } else if (auto* association = dynamic_cast<CmAssociation*>(object)) {
                association->setKey(nullptr);
                association->setValue(nullptr);
            }
        }
        for (CmObject* object : made) object->release();
    }
    template <class T>
    T* make() {
        T* object = new T;
        made.push_back(object);
        return object;
    }
    CmLinkedList* list(CmContainer::Ownership mode, std::initializer_list<CmObject*> elements) {
        auto* made = make<CmLinkedList>();
        made->setOwnership(CmContainer::Ownership::none);
        for (CmObject* element : elements) made->add(element);
        made->setOwnership(mode);
        return made;
    }
    CmAssociation* association(CmObject* key, CmObject* value) {
        auto* made = make<CmAssociation>();
        made->setKey(key);
        made->setValue(value);
        return made;
    }

    std::vector<CmObject*> made;
    CmObject* top { nullptr };
};

using Build = std::function<void(Graph&)>;

struct Case {
    const char* name;
    Build build;
    bool readsWhole;
    int streamArchiveError;
};

constexpr auto none = CmContainer::Ownership::none;
constexpr auto owns = CmContainer::Ownership::owns;

const Case cases[] = {
    { "an unowned list whose third element refuses",
      [](Graph& g) {
          g.top = g.list(none, { g.make<GraphLeaf>(), g.make<GraphLeaf>(), g.make<GraphRefusing>() });
      },
      false, FArchive::errorObjectRefused },
    { "an owning list of an association, then an element that refuses",
      [](Graph& g) {
          g.top = g.list(owns, { g.association(g.make<GraphLeaf>(), g.make<GraphLeaf>()), g.make<GraphRefusing>() });
      },
      false, FArchive::errorObjectRefused },
    { "an association whose value refuses",
      [](Graph& g) { g.top = g.list(owns, { g.association(g.make<GraphLeaf>(), g.make<GraphRefusing>()) }); }, false,
      FArchive::errorObjectRefused },
    { "a leaf in an unowned and an owning list, then an element that refuses",
      [](Graph& g) {
          GraphLeaf* shared = g.make<GraphLeaf>();
          g.top = g.list(owns, { g.list(none, { shared }), g.list(owns, { shared }), g.make<GraphRefusing>() });
      },
      false, FArchive::errorObjectRefused },
    { "a list that holds itself",
      [](Graph& g) {
          CmLinkedList* self = g.list(owns, { g.make<GraphLeaf>() });
          self->add(self);
          g.top = self;
      },
      false, FArchive::errorObjectRefused },
    { "a holder that holds itself",
      [](Graph& g) {
          auto* holder = g.make<GraphHolder>();
          holder->child = holder;
          g.top = holder;
      },
      true, FArchive::errorBadData },
    { "a holder of a list that holds the holder",
      [](Graph& g) {
          auto* holder = g.make<GraphHolder>();
          holder->child = g.list(none, { holder, g.make<GraphLeaf>() });
          g.top = holder;
      },
      true, FArchive::errorObjectRefused },
    { "a whole dictionary and an unowned list",
      [](Graph& g) {
          // A dictionary owns its associations, whatever its mode.
          auto* dictionary = g.make<CmDictionary>();
          dictionary->addKeyValue(g.make<GraphLeaf>(), g.make<GraphLeaf>());
          dictionary->addKeyValue(g.make<GraphHolder>(), g.list(none, { g.make<GraphLeaf>() }));
          g.top = g.list(owns, { dictionary, g.list(none, { g.make<GraphLeaf>() }) });
      },
      true, 0 },
};

// Writes the graph's top as a shared object of an archive of the given kind
// and reads it back; the reader's object is let go as its owner would.
template <class Archive>
void readBack(const Case& c) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
        Graph graph;
        c.build(graph);
        Archive writer(&stream, true);
        writer.writeSharedObject(graph.top);
    }
    ASSERT_EQ(liveObjects, 0) << "the writer's side is gone";
    stream.rewind();
    {
        Archive reader(&stream, false);
        CmObject* object = reader.readSharedObject(nullptr);
        EXPECT_EQ(object != nullptr, c.readsWhole);
        // The class-table archive stops at its first error and reports no refused object.
        if constexpr (std::is_same_v<Archive, FStreamArchive>) {
            EXPECT_EQ(reader.getError(), c.streamArchiveError);
        }
        FArchive::discardRead(object);
    }
    EXPECT_EQ(liveObjects, 0) << "everything the read made is released";
}

}  // namespace

TARVEX_DEFINE_CLASS(GraphLeaf, FShared, 0)
TARVEX_DEFINE_CLASS(GraphRefusing, FShared, 0)
TARVEX_DEFINE_CLASS(GraphHolder, FShared, 0)

TEST(DamagedGraph, StreamArchiveReleasesWhatItRead) {
    for (const Case& c : cases) readBack<FStreamArchive>(c);
}

TEST(DamagedGraph, TableArchiveReleasesWhatItRead) {
    for (const Case& c : cases) readBack<FTableArchive>(c);
}

// A holder that refers to itself is read with no child: the reference to an
// object still being read is refused.
TEST(DamagedGraph, AnObjectBeingReadIsNotHandedOut) {
    FMemoryStream stream;
    {
        Graph graph;
        auto* holder = graph.make<GraphHolder>();
        holder->child = holder;
        FStreamArchive writer(&stream, true);
        writer.writeSharedObject(holder);
        writer.writeSharedObject(holder);
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> first(reader.readSharedObject("GraphHolder"));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(static_cast<GraphHolder*>(first.get())->child, nullptr);
    EXPECT_EQ(reader.getError(), FArchive::errorBadData);
    FSharedHolder<CmObject> again(reader.readSharedObject("GraphHolder"));
    EXPECT_EQ(again.get(), first.get()) << "once read, it is handed out";
}
