#include "graphed/GPreferenceEditor.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GPreference.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "storage/FDefaultPool.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GPreferenceEditor, UModalDialog, 0)

namespace {

UTranslationRecord preferenceEditorTitle { "Preferences" };
UTranslationRecord preferenceApplyText { "Apply" };
UTranslationRecord preferenceDefaultsText { "Defaults" };

// The tree of pages: the preferences shown as lines of a page are no rows of it.
class PreferencePageInformer : public GTreeInformer {
public:
    PreferencePageInformer(GTree* tree, std::int32_t flags) : GTreeInformer(tree, flags) { }

    bool isVisible(GTreeEntry* entry) override {
        const GPreference* preference = GPreferenceManager::preferenceOf(entry);
        return !preference || !preference->hasEditor();
    }
};

// The page order of two groups: no group first, then as texts compare. The
// texts' own order puts an empty text last, which would move the ungrouped
// lines below every group.
int comparePreferenceGroups(const CmText& a, const CmText& b) {
    if (a.isEmpty() || b.isEmpty()) return (a.isEmpty() ? 0 : 1) - (b.isEmpty() ? 0 : 1);
    return a.compare(b);
}

constexpr std::uint32_t followAll { UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight |
                                    UView::AutosizeFollowBottom };

}  // namespace

GPreferenceEditor::GPreferenceEditor(GPreferenceManager* manager)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), dialogStyle, getTranslatedString(&preferenceEditorTitle)),
      manager(manager) {
    const UScheme* scheme = getScheme();
    if (!scheme || !manager) return;
    const int m = scheme->getMetric(marginMetric);
    const int buttonHeight = scheme->getMetric(buttonHeightMetric);
    addHelpButton(helpTopic);
    auto* outer =
        new UFrame(URect(m, m, getWidth() - m, getHeight() - 2 * m - buttonHeight), UFrame::groupStyle, nullptr);
    outer->setAutosizeFlags(followAll);
    addSubview(outer);
    const int innerWidth = outer->getWidth();
    const int innerHeight = outer->getHeight();
    auto* informer = new PreferencePageInformer(manager->getTree(), informerFlags);
    treeView = new GTreeView(URect(m, m, m + treeWidth, innerHeight - m), informer, treeOptions, treeScrollFlags);
    informer->release();
    treeView->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowBottom);
    outer->addSubview(treeView);
    const int pageLeft = m + treeWidth + m;
    titleDisplay = new UTextDisplay(URect(pageLeft, m, innerWidth - m, m + titleHeight), 0, nullptr, nullptr);
    titleDisplay->setDisplayOption(UTextDisplay::alignLeft);
    // Black on the title's grey (named colour 9) reads at 4.8:1; the scheme font's own light
    // colour read at 3.7:1 there.
    UFont titleFont = scheme->getFont(titleFontIndex);
    titleFont.setColor(UColor(titleTextColour));
    titleDisplay->setFont(titleFont);
    titleDisplay->setBackground(UBrush(titleBrushColour));
    titleDisplay->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    outer->addSubview(titleDisplay);
    pageFrame =
        new UFrame(URect(pageLeft, m + titleHeight + m, innerWidth - m, innerHeight - m), UFrame::etchedStyle, nullptr);
    pageFrame->setAutosizeFlags(followAll);
    outer->addSubview(pageFrame);
    addButtons();
    if (GTreeViewer* viewer = getTreeViewer()) {
        viewer->getSelection()->addDependent(this);
        listening = true;
    }
    std::int32_t stored = 0;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->readInt(focusSection, focusKey, stored);
    GTreeEntry* first = contentEntryNumbered(stored);
    selectEntry(first ? first : contentEntryNumbered(0));
}

GPreferenceEditor::~GPreferenceEditor() {
    if (GTreeViewer* viewer = listening ? getTreeViewer() : nullptr) viewer->getSelection()->removeDependent(this);
    releasePages();
}

// Apply and Defaults left of OK and Cancel, in the same row.
void GPreferenceEditor::addButtons() {
    UPoint okCorner;
    addOkCancelButtons(okTag, cancelTag, &okCorner);
    const UScheme* scheme = getScheme();
    const int m = scheme->getMetric(marginMetric);
    const int w = scheme->getMetric(buttonWidthMetric);
    const int h = scheme->getMetric(buttonHeightMetric);
    URect rect(okCorner.x - m - w, okCorner.y, okCorner.x - m, okCorner.y + h);
    const std::pair<std::int32_t, UTranslationRecord*> buttons[] = { { defaultsTag, &preferenceDefaultsText },
                                                                     { applyTag, &preferenceApplyText } };
    for (const auto& [tag, text] : buttons) {
        auto* button =
            static_cast<UControl*>(scheme->createControl(pushButtonKind, rect, 0, nullptr, getTranslatedString(text)));
        if (button) {
            button->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
            button->setClient(this, tag);
            addSubview(button);
        }
        rect.offset(-(w + m), 0);
    }
}

GTreeViewer* GPreferenceEditor::getTreeViewer() const {
    return treeView ? treeView->getTreeViewer() : nullptr;
}

bool GPreferenceEditor::hasContent(const GTreeEntry* entry) {
    return entry && (GPreferenceManager::preferenceOf(entry) || entry->hasChildren());
}

int GPreferenceEditor::contentNumberOf(const GTreeEntry* entry) const {
    int number = 0;
    for (GTreeIterator walk(manager->getTree(), GTreeIterator::wholeTree); walk.current(); walk.next()) {
        if (!hasContent(walk.current())) continue;
        if (walk.current() == entry) return number;
        ++number;
    }
    return -1;
}

GTreeEntry* GPreferenceEditor::contentEntryNumbered(int number) const {
    if (!manager || number < 0) return nullptr;
    for (GTreeIterator walk(manager->getTree(), GTreeIterator::wholeTree); walk.current(); walk.next()) {
        if (!hasContent(walk.current())) continue;
        if (number-- == 0) return walk.current();
    }
    return nullptr;
}

GTreeEntry* GPreferenceEditor::nextContentEntry(const GTreeEntry* after) const {
    bool passed = false;
    for (GTreeIterator walk(manager->getTree(), GTreeIterator::wholeTree); walk.current(); walk.next()) {
        if (passed && hasContent(walk.current())) return walk.current();
        if (walk.current() == after) passed = true;
    }
    return nullptr;
}

void GPreferenceEditor::update(CmObject* sender, FChangeMessage message) {
    GTreeViewer* viewer = getTreeViewer();
    if (viewer && sender == viewer->getSelection()) {
        GTreeEntry* entry = viewer->getTreeSelection()->firstEntry();
        if (entry != selected || !entry) selectEntry(entry);
        return;
    }
    if (!sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (static_cast<const UValue*>(sender)->getTag()) {
    case applyTag: apply(); break;
    case defaultsTag: resetSelectedPage(); break;
    case okTag:
        apply();
        if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->saveAll();
        close();
        break;
    case cancelTag: close(); break;
    default: UModalDialog::update(sender, message); break;
    }
}

void GPreferenceEditor::selectEntry(GTreeEntry* entry) {
    if (currentPage) {
        pageFrame->removeSubview(currentPage);
        currentPage->release();
        currentPage = nullptr;
    }
    selected = entry;
    if (!entry) {
        titleDisplay->setText("");
        if (GTreeEntry* first = contentEntryNumbered(0)) selectEntry(first);
        return;
    }
    // The names of the path below the root.
    CmText title;
    for (const GTreeEntry* step = entry; step && step->getParent(); step = step->getParent()) {
        CmText name;
        manager->getTree()->getTitle(step, name);
        if (!title.isEmpty()) name.append("-");
        name.appendCopy(title);
        title = name;
    }
    titleDisplay->setText(title.getChars());
    UView* page = nullptr;
    if (const auto cached = pages.find(entry); cached != pages.end()) {
        page = cached->second;
    } else if ((page = buildPage(entry))) {
        pages[entry] = page;
    }
    if (!page) {
        if (GTreeEntry* next = nextContentEntry(entry)) selectEntry(next);
        return;
    }
    if (GTreeViewer* viewer = getTreeViewer()) {
        GTreeSelection* selection = viewer->getTreeSelection();
        if (!selection || selection->firstEntry() != entry) viewer->setFocusEntry(entry);
    }
    showPage(page);
}

void GPreferenceEditor::showPage(UView* page) {
    const int missingWidth = page->getWidth() - pageFrame->getWidth();
    const int missingHeight = page->getHeight() - pageFrame->getHeight();
    if (missingWidth > 0 || missingHeight > 0)
        setSize(UPoint(getWidth() + std::max(missingWidth, 0), getHeight() + std::max(missingHeight, 0)));
    page->retain();
    currentPage = page;
    pageFrame->addSubview(page);
}

UView* GPreferenceEditor::buildPage(GTreeEntry* entry) {
    const URect area(0, 0, pageFrame->getWidth(), pageFrame->getHeight());
    GPreference* own = GPreferenceManager::preferenceOf(entry);
    if (own && !own->hasEditor()) {
        UView* page = own->createEditor(area);
        if (!page) return nullptr;
        builtPreferences.push_back(own);
        customPages[own] = page;
        return page;
    }
    if (!entry->hasChildren()) return nullptr;
    // Value preferences by group, the first of equal groups first; the others in tree order.
    std::vector<GPreference*> lines;
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
        GPreference* preference = GPreferenceManager::preferenceOf(child);
        if (!preference || !preference->hasEditor()) continue;
        auto place = lines.end();
        if (preference->isKindOf("GPreferenceValue")) {
            const CmText& group = static_cast<GPreferenceValue*>(preference)->getGroup();
            place = std::find_if(lines.begin(), lines.end(), [&group](GPreference* placed) {
                return placed->isKindOf("GPreferenceValue") &&
                       comparePreferenceGroups(static_cast<GPreferenceValue*>(placed)->getGroup(), group) > 0;
            });
        }
        lines.insert(place, preference);
    }
    const UScheme* scheme = getScheme();
    const int m = scheme->getMetric(marginMetric);
    URect rect(m, m, area.right - 2 * m, m + scheme->getMetric(lineHeightMetric));
    UView* page = nullptr;
    for (GPreference* preference : lines) {
        UView* editor = preference->createEditor(rect);
        builtPreferences.push_back(preference);
        if (!editor) continue;
        if (!page) page = new UView(area, nullptr);
        page->addSubview(editor);
        rect.offset(0, editor->getHeight() + m);
    }
    if (page) page->sizeToFitSubviews(m, m);
    return page;
}

void GPreferenceEditor::apply() {
    for (GPreference* preference : builtPreferences) {
        if (const auto custom = customPages.find(preference); custom != customPages.end()) {
            preference->applyEditor(custom->second);
        } else if (preference->hasEditor()) {
            preference->applyEditor(nullptr);
        }
    }
}

void GPreferenceEditor::resetSelectedPage() {
    if (!currentPage || !selected) return;
    if (GPreference* own = GPreferenceManager::preferenceOf(selected)) {
        if (!own->hasEditor()) own->resetToDefault(currentPage);
        return;
    }
    for (GTreeEntry* child = selected->getFirstChild(); child; child = child->getNextSibling()) {
        GPreference* preference = GPreferenceManager::preferenceOf(child);
        if (preference && preference->hasEditor()) preference->resetToDefault(nullptr);
    }
}

void GPreferenceEditor::destroy() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(focusSection, focusKey, selected ? std::max(contentNumberOf(selected), 0) : 0);
    releasePages();
    UModalDialog::destroy();
}

void GPreferenceEditor::releasePages() {
    if (currentPage) {
        pageFrame->removeSubview(currentPage);
        currentPage->release();
        currentPage = nullptr;
    }
    for (auto& [entry, page] : pages) page->release();
    pages.clear();
    customPages.clear();
    builtPreferences.clear();
}
