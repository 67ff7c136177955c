// The operator graph's canvas on the headless window system: box geometry, a
// click on a connected node, a box dragged past the corner, a connection made
// with the rubber line, and a prototype dropped on the canvas.

#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorList.h"
#include "aoperator/ASampleBufferPool.h"
#include "aoperator/Merge2to1Op.h"
#include "aoperator/SplitIn2Op.h"
#include "aoperator/views/ANodeView.h"
#include "aoperator/views/AOperatorContainerView.h"
#include "aoperator/views/AOperatorDisplay.h"
#include "aoperator/views/AOperatorListView.h"
#include "aoperator/views/AOperatorView.h"
#include "aoperator/views/AOperatorWindow.h"
#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UValueBox.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UFloatValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

// A plug-in's prototype: the graph takes an instance of it with two inputs and two outputs.
class EchoPrototype : public AOperator {
public:
    EchoPrototype() : AOperator("Echo", nullptr) { }
    AOperator* instantiate() override {
        auto* instance = new AOperator("Echo", nullptr);
        instance->createInputs(2, 0);
        instance->createOutputs(2);
        return instance;
    }
};

// An operator with two parameters of its own and no editor, its box with one node each side.
class KnobOperator : public AOperator {
public:
    KnobOperator() : AOperator("Knobs", nullptr) {
        setInstantiable(true);
        setInstantiated(true);
        createInputs(1, 0);
        createOutputs(1);
    }
    int getNumParameters() const override { return 2; }
    bool getParameterName(std::int32_t id, CmText& name) const override {
        name = CmText(id == 0 ? "Depth" : "Rate");
        return true;
    }
    float getEffectParameter(int index) const override { return index >= 0 && index < 2 ? knobs[index] : 0.0f; }
    void setEffectParameter(int index, float value) override {
        if (index >= 0 && index < 2) knobs[index] = value;
    }
    float knobs[2] { 0.25f, 0.75f };
};

// Takes an operator the test added out of the graph again, whatever the test's outcome.
struct GraphLeave {
    AOperatorContainer* container;
    AOperator* op;
    ~GraphLeave() { container->removeOperator(op); }
};

class GraphViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        saved = graphSettings();
        graphSettings().sliceCount = 2;
        graphSettings().sliceLength = 256;
        ASampleBufferPool::create();
        container = new AOperatorContainer;
        split = add(new SplitIn2Op, 20, 30);
        merge = add(new Merge2to1Op, 200, 40);
        window = openWindow(URect(50, 50, 650, 450));
        canvas = new AOperatorContainerView(URect(0, 0, 600, 400), container);
        window->addSubview(canvas);
        pump();
    }
    void TearDown() override {
        window->close();
        pump();
        container->release();
        // Operators added as they are stay the adder's.
        split->release();
        merge->release();
        // The graph's instances point at their prototype: it goes after them, as the list's do.
        prototype.reset();
        ASampleBufferPool::destroy();
        graphSettings() = saved;
        WindowTest::TearDown();
    }
    // An operator of the container at a position; the test keeps the reference.
    template <class Kind>
    Kind* add(Kind* op, int x, int y) {
        op->createPorts();
        EXPECT_EQ(container->addOperator(op, nullptr), op);
        op->setPosition(x, y);
        return op;
    }
    UPoint screenOf(const UPoint& point) const {
        UPoint screen = point;
        canvas->localToScreen(screen);
        return screen;
    }
    UPoint nodeCentre(AOperator* op, bool input, int index) {
        AOperatorView* box = canvas->findBox(op);
        for (ANodeView* node = box ? box->getFirstNodeView() : nullptr; node; node = node->getNext())
            if (node->getNode() == (input ? op->getInputNode(index) : op->getOutputNode(index)))
                return node->centreInContainer();
        return UPoint(-1, -1);
    }
    void doubleClickAt(const UPoint& point) {
        const UPoint screen = screenOf(point);
        backend->click({ screen.x, screen.y }, win::MouseButton::left, 0);
        backend->click({ screen.x, screen.y }, win::MouseButton::left, 50 * ms);
        runFor(400 * ms);
    }
    std::vector<AOperatorDisplay*> displays() const {
        std::vector<AOperatorDisplay*> found;
        for (UWindow* each : desktop->getDocumentPlane()->getWindows())
            if (auto* display = dynamic_cast<AOperatorDisplay*>(each)) found.push_back(display);
        return found;
    }
    void drag(const UPoint& from, const UPoint& to) {
        backend->moveMouse({ screenOf(from).x, screenOf(from).y });
        backend->pressButton(win::MouseButton::left, ms);
        const UPoint middle((from.x + to.x) / 2, (from.y + to.y) / 2);
        backend->moveMouse({ screenOf(middle).x, screenOf(middle).y }, 20 * ms);
        backend->moveMouse({ screenOf(to).x, screenOf(to).y }, 40 * ms);
        backend->releaseButton(win::MouseButton::left, 60 * ms);
        runFor(400 * ms);
    }

    AGraphSettings saved;
    AOperatorContainer* container { nullptr };
    FSharedHolder<AOperator> prototype;
    SplitIn2Op* split { nullptr };
    Merge2to1Op* merge { nullptr };
    TestWindow* window { nullptr };
    AOperatorContainerView* canvas { nullptr };  // the window holds it
};

}  // namespace

// Width from the name (at least 32), height from the longer side of nodes.
TEST(OperatorBox, SizeFollowsTheNameAndTheNodes) {
    struct Case {
        int nameLength;
        int inputs;
        int outputs;
        int width;
        int height;
    };
    for (const Case& c :
         { Case { 2, 3, 5, 32, 63 }, Case { 10, 2, 1, 77, 30 }, Case { 0, 0, 0, 32, 8 }, Case { 3, 1, 1, 35, 19 } }) {
        const UPoint size = AOperatorView::boxSize(c.nameLength, c.inputs, c.outputs);
        EXPECT_EQ(size.x, c.width) << c.nameLength;
        EXPECT_EQ(size.y, c.height) << c.nameLength;
    }
}

// The box of an operator: its frame at the stored position and its nodes down its edges.
TEST_F(GraphViewTest, ABoxHasItsNodesDownItsEdges) {
    FSharedHolder<AOperator> op(new AOperator("ab", nullptr));
    op->createInputs(3, 0);
    op->createOutputs(5);
    op->setPosition(300, 200);
    FSharedHolder<AOperatorView> box(new AOperatorView(op.get()));
    EXPECT_EQ(box->getFrame(), URect(300, 200, 332, 263));
    EXPECT_EQ(box->getNodeViewCount(), 8);
    int k = 0;
    for (ANodeView* node = box->getFirstNodeView(); node; node = node->getNext(), ++k) {
        const bool input = k < 3;
        const int row = input ? k : k - 3;
        EXPECT_EQ(node->getFrame().left, input ? 0 : 24) << k;
        EXPECT_EQ(node->getFrame().top, 3 + 11 * row) << k;
        EXPECT_EQ(node->getNode()->isInput(), input) << k;
    }
}

// A click on a connected node cuts all its connections at once.
TEST_F(GraphViewTest, AClickCutsAConnectedNode) {
    ASSERT_TRUE(split->connect(split, 0, merge, 0));
    ASSERT_TRUE(split->connect(split, 1, merge, 0));
    ASSERT_EQ(merge->getInputNode(0)->getConnectionCount(), 2);
    const UPoint input = nodeCentre(merge, true, 0);
    clickAt(screenOf(input));
    pump();
    EXPECT_EQ(merge->getInputNode(0)->getConnectionCount(), 0);
    EXPECT_FALSE(split->getOutputNode(0)->isConnected());
    EXPECT_FALSE(split->getOutputNode(1)->isConnected());
}

// A press on a free node draws a line; released over another node, the two connect.
TEST_F(GraphViewTest, ARubberLineConnectsTwoNodes) {
    drag(nodeCentre(split, false, 1), nodeCentre(merge, true, 1));
    EXPECT_EQ(split->getOutputNode(1)->getDestination(), merge->getInputNode(1));
    // Released over nothing, nothing connects.
    drag(nodeCentre(split, false, 0), UPoint(500, 350));
    EXPECT_FALSE(split->getOutputNode(0)->isConnected());
}

// A box follows the mouse and stores its position, but never goes past the top-left corner.
TEST_F(GraphViewTest, ABoxStopsAtZero) {
    struct Case {
        UPoint to;
        int x;
        int y;
    };
    AOperatorView* box = canvas->findBox(merge);
    ASSERT_NE(box, nullptr);
    for (const Case& c :
         { Case { UPoint(300, 140), 290, 130 }, Case { UPoint(-50, 100), 0, 90 }, Case { UPoint(40, -80), 30, 0 } }) {
        const UPoint grab(merge->getX() + 10, merge->getY() + 10);
        drag(grab, c.to);
        EXPECT_EQ(merge->getX(), std::max(0, c.x)) << c.to.x;
        EXPECT_EQ(merge->getY(), std::max(0, c.y)) << c.to.y;
        EXPECT_EQ(box->getFrame().left, merge->getX());
        EXPECT_EQ(box->getFrame().top, merge->getY());
    }
}

// A prototype dropped on the canvas joins the graph there as an instance in a box of its own;
// other data is refused.
TEST_F(GraphViewTest, ADroppedPrototypeLandsThere) {
    prototype.reset(new EchoPrototype);
    const int before = container->getOperatorCount();
    FSharedHolder<UDragPack> pack(new UDragPack(prototype.get(), nullptr, 0));
    EXPECT_TRUE(canvas->dragOver(UPoint(150, 250), pack.get()));
    EXPECT_EQ(canvas->drop(UPoint(150, 250), pack.get()), 1);
    ASSERT_EQ(container->getOperatorCount(), before + 1);
    AOperator* added = nullptr;
    for (int i = 0; i < container->getOperatorCount(); ++i)
        if (container->getOperator(i)->getPrototype() == prototype.get()) added = container->getOperator(i);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getX(), 150);
    EXPECT_EQ(added->getY(), 250);
    AOperatorView* box = canvas->findBox(added);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFrame().getTopLeft(), UPoint(150, 250));
    FSharedHolder<CmString> text(new CmString("not an operator"));
    FSharedHolder<UDragPack> other(new UDragPack(text.get(), nullptr, 0));
    EXPECT_FALSE(canvas->dragOver(UPoint(10, 10), other.get()));
    EXPECT_EQ(canvas->drop(UPoint(10, 10), other.get()), 0);
    EXPECT_EQ(container->getOperatorCount(), before + 1);
}

// "Routing" lists the prototypes beside the canvas; opened twice, the open window comes back.
TEST_F(GraphViewTest, RoutingShowsThePrototypesBesideTheCanvas) {
    FSharedHolder<AOperatorList> list(new AOperatorList);
    prototype.reset(new EchoPrototype);
    list->addPrototype(prototype.get());
    container->setOperatorList(list.get());
    AOperatorWindow* routing = AOperatorWindow::openOperatorWindow(container);
    ASSERT_NE(routing, nullptr);
    pump();
    EXPECT_STREQ(routing->getTitle().getChars(), AOperatorWindow::titleText);
    ASSERT_NE(routing->getCanvas(), nullptr);
    EXPECT_EQ(routing->getCanvas()->getFrame().getWidth(), AOperatorWindow::canvasWidth);
    EXPECT_EQ(routing->getCanvas()->getFrame().getHeight(), AOperatorWindow::canvasHeight);
    EXPECT_EQ(routing->getCanvas()->getBoxCount(), 2);
    ASSERT_NE(routing->getListGrid(), nullptr);
    EXPECT_EQ(routing->getListGrid()->getRowCount(), 1);
    EXPECT_STREQ(routing->getListView()->getRowText(0), "Echo");
    EXPECT_EQ(routing->getListView()->getRowText(1), nullptr);
    UColumnList* columns = routing->getListGrid()->getColumnList();
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->getColumnCount(), 1);
    EXPECT_STREQ(columns->getColumnAt(0)->getTitle().getChars(), AOperatorListView::columnTitle);
    EXPECT_EQ(columns->getColumnAt(0)->getWidth(), AOperatorListView::columnWidth);
    EXPECT_EQ(AOperatorWindow::openOperatorWindow(container), routing);
    routing->close();
    pump();
    container->setOperatorList(nullptr);
}

// A double click on a box opens the operator's parameter window, a box of its value per
// parameter, and a second double click brings that window back instead of another. An edited
// box sets its parameter.
TEST_F(GraphViewTest, ADoubleClickOnABoxOpensItsDisplay) {
    FSharedHolder<KnobOperator> knobs(new KnobOperator);
    add(knobs.get(), 300, 60);
    const GraphLeave leave { container, knobs.get() };
    canvas->invalidate();
    pump();
    const UPoint inside(knobs->getX() + 20, knobs->getY() + 8);
    ASSERT_NE(canvas->findBox(knobs.get()), nullptr);
    doubleClickAt(inside);
    ASSERT_EQ(displays().size(), 1u);
    AOperatorDisplay* display = displays()[0];
    EXPECT_EQ(knobs->getEditorWindow(), display);
    EXPECT_EQ(display->getOperator(), knobs.get());
    ASSERT_EQ(display->getBoxCount(), 2);
    EXPECT_FLOAT_EQ(display->getValue(0)->getFloat(), 0.25f);
    EXPECT_FLOAT_EQ(display->getValue(1)->getFloat(), 0.75f);
    EXPECT_EQ(display->getBox(1)->getValueObject(), display->getValue(1));
    display->getValue(1)->userSetFloat(0.5f);
    EXPECT_FLOAT_EQ(knobs->knobs[1], 0.5f);
    EXPECT_FLOAT_EQ(knobs->knobs[0], 0.25f);

    doubleClickAt(inside);
    EXPECT_EQ(displays().size(), 1u) << "no second window";
    EXPECT_EQ(knobs->getEditorWindow(), display);
    display->close();
    pump();
    EXPECT_EQ(knobs->getEditorWindow(), nullptr);
}

// Which boxes open nothing: a send effect (its window is the mixer's, which has none yet), a
// plug-in with an editor of its own (none yet), an operator that is not instantiable.
TEST_F(GraphViewTest, BoxesWithoutADisplayOpenNothing) {
    struct Case {
        const char* what;
        int slot;
        bool hasEditor;
        bool instantiable;
    };
    for (const Case& c : { Case { "send effect", 0, false, true }, Case { "own editor", AOperator::noSlot, true, true },
                           Case { "not instantiable", AOperator::noSlot, false, false } }) {
        SCOPED_TRACE(c.what);
        FSharedHolder<KnobOperator> knobs(new KnobOperator);
        knobs->setSlotIndex(c.slot);
        knobs->setHasEditor(c.hasEditor);
        knobs->setInstantiable(c.instantiable);
        add(knobs.get(), 300, 60);
        const GraphLeave leave { container, knobs.get() };
        canvas->invalidate();
        pump();
        ASSERT_NE(canvas->findBox(knobs.get()), nullptr);
        doubleClickAt(UPoint(knobs->getX() + 20, knobs->getY() + 8));
        EXPECT_TRUE(displays().empty());
        EXPECT_EQ(knobs->getEditorWindow(), nullptr);
    }
}

// A prototype pressed in the list and dragged onto the canvas joins the graph where it was
// dropped.
TEST_F(GraphViewTest, APrototypeDraggedFromTheListLandsOnTheCanvas) {
    FSharedHolder<AOperatorList> list(new AOperatorList);
    prototype.reset(new EchoPrototype);
    list->addPrototype(prototype.get());
    container->setOperatorList(list.get());
    AOperatorWindow* routing = AOperatorWindow::openOperatorWindow(container);
    ASSERT_NE(routing, nullptr);
    pump();
    URect row;
    ASSERT_TRUE(routing->getListGrid()->getCellRect(0, 0, row));
    UView* cells = routing->getListGrid()->getContentView();
    ASSERT_NE(cells, nullptr);
    UPoint from((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    cells->localToScreen(from);
    AOperatorContainerView* target = routing->getCanvas();
    UPoint to(220, 140);
    target->localToScreen(to);
    const int before = container->getOperatorCount();
    backend->moveMouse({ from.x, from.y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->moveMouse({ from.x + 30, from.y + 10 }, 300 * ms);
    backend->moveMouse({ to.x - 10, to.y }, 400 * ms);
    backend->moveMouse({ to.x, to.y }, 500 * ms);
    backend->releaseButton(win::MouseButton::left, 600 * ms);
    runFor(1000 * ms);
    ASSERT_EQ(container->getOperatorCount(), before + 1);
    AOperator* added = nullptr;
    for (int i = 0; i < container->getOperatorCount(); ++i)
        if (container->getOperator(i)->getPrototype() == prototype.get()) added = container->getOperator(i);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getX(), 220);
    EXPECT_EQ(added->getY(), 140);
    EXPECT_NE(target->findBox(added), nullptr);
    routing->close();
    pump();
    container->setOperatorList(nullptr);
}
