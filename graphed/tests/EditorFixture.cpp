#include "graphed/tests/EditorFixture.h"

#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GContextMenu.h"
#include "graphed/GDirectManipulator.h"
#include "graphed/GLineManipulator.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GSizeManipulator.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "graphed/GTool.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "platform/win/Keys.h"

namespace {

GAction* actionOf(FMessage* message) {
    return dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
}

}  // namespace

BoxViewer::BoxViewer(const URect& frame) : GViewViewer(frame, nullptr) {
    setViewerFlags(followsTool);
}

int BoxViewer::handleMessage(FMessage* message) {
    GAction* action = actionOf(message);
    if (message->isId(GAction::submitMessage) && action) {
        submitted.push_back(std::string(action->getCategory().getChars()) + "/" + action->getName().getChars());
        if (action->getName() == "Open") return openAnswer;
        if (auto* size = dynamic_cast<URect*>(action->getObjectAttribute("NewSize"))) sizedTo.push_back(*size);
        auto* start = dynamic_cast<UPoint*>(action->getObjectAttribute("Start"));
        auto* end = dynamic_cast<UPoint*>(action->getObjectAttribute("End"));
        if (start && end) lineEnds.insert(lineEnds.end(), { *start, *end });
    }
    if (message->isId(UContextMenu::contextMenuMessage)) {
        auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
        for (const char* text : contextItems) menu->addItem(text, 1, this);
        return contextAnswer;
    }
    return GViewViewer::handleMessage(message);
}

GManipulator* BoxViewer::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (tool->isKindOf("GDrawTool") && directMode) return new GDirectManipulator(this, point, directMode, nullptr);
    if (tool->isKindOf("GLineTool") && lineTextHook) {
        auto* line = new GLineManipulator(this, point);
        line->addHook(new GStringFeedbackManipHook([this](UView*, const UPoint& at, CmText& text) {
            textAsked.push_back(at);
            text.assign("12.5 dB");
            return true;
        }));
        return line;
    }
    if (!tool->isKindOf("GSizeTool")) return nullptr;
    // An object outside the selection is left to the tool, which selects it and asks again.
    CmObject* object = findObjectAt(point);
    URect rect;
    if (!getSelection()->containsEqual(object) || !getObjectRect(object, rect)) return nullptr;
    auto* sizing = new GSizeManipulator(this, point, sizeMode, rect, URect(), object);
    const int edge = (sizeMode & GSizeManipulator::leftEdge) ? rect.left : rect.right;
    sizing->setOffset(UPoint(edge - point.x, 0));
    return sizing;
}

bool BoxViewer::manipulationPhase(GManipulator* manipulator, const UPoint&) {
    phases.push_back(manipulator->getPhase());
    if (auto* sizing = dynamic_cast<GSizeManipulator*>(manipulator)) bandsSeen = sizing->getBandCount();
    return true;
}

bool BoxViewer::trackObject(GManipulator*, const UPoint& point) {
    tracked.push_back(point);
    return true;
}

TestEditor::TestEditor(const URect& frame) : GEditor(frame, UDocWindow::defaultStyle()) {
}

int TestEditor::handleMessage(FMessage* message) {
    if (message->isNamed(GOptionToolButton::configureMessage)) {
        configured.push_back(message->getIntAttribute(GOptionToolButton::optionTagAttribute));
        return configureAnswer;
    }
    if (message->isNamed(GEditor::navigationMessage)) {
        navigated.emplace_back(message->getIntAttribute(directionAttribute),
                               message->getIntAttribute(modifiersAttribute));
        return 1;
    }
    const int answer = GEditor::handleMessage(message);
    if (message->isId(UContextMenu::contextMenuMessage)) {
        auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
        lastMenu.clear();
        for (int i = 0; menu && i < menu->getItemCount(); ++i) {
            UMenuItem* item = menu->getMenu()->getItemAt(i);
            lastMenu.push_back(std::string(item->getText().getChars()) + (item->getSubMenu() ? ">" : ""));
        }
    }
    return answer;
}

void EditorTest::SetUp() {
    WindowTest::SetUp();
    processor.reset(new GActionProcessor);
    GActionProcessor::setApplicationProcessor(processor.get());
    editor = new TestEditor(URect(100, 100, 500, 400));
    viewer = new BoxViewer(URect(0, 50, 400, 300));
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new UView(URect(10 + 50 * i, 10, 40 + 50 * i, 30), "box");
        viewer->addSubview(boxes[i]);
    }
    editor->addSubview(viewer);
    editor->show();
    pump();
}

void EditorTest::TearDown() {
    GActionProcessor::setApplicationProcessor(nullptr);
    WindowTest::TearDown();
    processor.reset();
}

UPoint EditorTest::onScreen(const UView* view, int x, int y) const {
    UPoint point(x, y);
    view->localToScreen(point);
    return point;
}

void EditorTest::gesture(const std::vector<UPoint>& points) {
    backend->moveMouse({ points[0].x, points[0].y });
    backend->pressButton(win::MouseButton::left, ms);
    std::int64_t at = ms;
    for (std::size_t i = 1; i < points.size(); ++i) {
        at += 20 * ms;
        backend->moveMouse({ points[i].x, points[i].y }, at);
    }
    backend->releaseButton(win::MouseButton::left, at + 20 * ms);
    runFor(at + 800 * ms);
}

void EditorTest::clickAt(const UPoint& point) {
    backend->moveMouse({ point.x, point.y });
    backend->click({ point.x, point.y }, win::MouseButton::left, ms);
    runFor(800 * ms);
}

std::vector<UView*> EditorTest::selected() const {
    std::vector<UView*> views;
    auto walk = viewer->getSelection()->createIterator();
    while (!walk->isDone()) views.push_back(static_cast<UView*>(walk->next()));
    return views;
}

void EditorTest::holding(int virtualKey, const std::function<void()>& run) {
    backend->pressKey(virtualKey);
    pump();
    run();
    backend->releaseKey(virtualKey);
    pump();
}
