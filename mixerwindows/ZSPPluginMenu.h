#pragma once

// The plug-in list of an effect or instrument slot's menu: which found plug-ins a slot kind
// offers, and the folder structure they are sorted into (submenus first, both in
// alphabetical order without regard to case; a crowded folder continues in "More Plug-ins...").
// The LV2 folder holds a folder per maker, and a maker of more plug-ins than a menu shows
// at once a folder per kind of plug-in (its LV2 class): hundreds of plug-ins stay a few
// levels down instead of a long chain of continuations.

#include <cstdint>
#include <string>
#include <vector>

class UMenu;
class UMenuItem;

class ZSPPluginMenu {
public:
    // Slot kinds.
    static constexpr int sendSlot { 0 };
    static constexpr int masterSlot { 1 };
    static constexpr int insertSlot { 2 };
    static constexpr int instrumentSlot { 4 };
    // Plug-in kinds.
    static constexpr std::int32_t libraryKind { 0x1000000 };
    static constexpr std::int32_t shellContentKind { 0x2000000 };
    static constexpr std::int32_t translatedKind { 0x3000000 };
    static constexpr int instrumentCategory { 2 };
    static constexpr int overflowLimit { 28 };
    static constexpr const char* moreText { "More Plug-ins..." };
    static constexpr const char* noEffectText { "No Effect" };
    static constexpr const char* noInstrumentText { "No ZSP Instrument" };
    static constexpr const char* separatorText { "-" };
    // The folder of the plug-ins of the translated kind: LV2 plug-ins here, named for them.
    static constexpr const char* translatedFolder { "LV2" };
    static constexpr const char* shellFolder { "Waves/" };
    static constexpr const char* shellPrefix { "WaveShell" };

    // What the list needs of one found plug-in.
    struct Entry {
        std::int32_t kind { libraryKind };
        std::string name;
        // Folders end in '/'; "%" at the start keeps the plug-in out of menus.
        std::string folder;
        // The plug-in's information: without it a plug-in of the program's format is not listed.
        bool hasInfo { false };
        bool unused { false };
        int inputs { 0 };
        int outputs { 0 };
        std::int32_t flags { 0 };
        int category { 0 };
        std::int32_t uniqueId { 0 };
        // A translated plug-in is listed only while its translation is switched on.
        bool enabled { true };
        // Translated plug-ins: who made it and its LV2 class's label ("Delay Plugin"); empty
        // when its description names none.
        std::string maker;
        std::string group;
    };

    // Whether a slot of the kind offers the plug-in.
    static bool offers(const Entry& entry, int slotKind, bool preloadShells);
    // The popup of a slot: the "none" item (tag 0), then the offered plug-ins tagged with
    // their index + 1, the current one checked. The caller releases it.
    static UMenu* build(const std::vector<Entry>& entries, int slotKind, int current, bool preloadShells);
    // Adds a plug-in item below menu by its folder path; answers the item, null when none.
    static UMenuItem* insertPluginItem(UMenu* menu, const char* name, const char* folder);
    // The folder path of a translated plug-in: "LV2", its maker below it, and below that its
    // kind when the maker is crowded (offers more than a menu shows at once).
    static std::string translatedFolderOf(const Entry& entry, bool crowdedMaker);
    // The folder title a name gives: no '/' (the path's separator) and no leading '%'.
    static std::string folderTitle(const std::string& text);
    static constexpr const char* genericGroup { "Plugin" };
    static constexpr const char* groupSuffix { "Plugin" };

private:
    static bool offersOwnFormat(const Entry& entry, int slotKind);
    static UMenu* folderMenu(UMenu* menu, const std::string& title, bool overflow);
    static UMenu* overflowMenu(UMenu* menu);
    static UMenuItem* insertSorted(UMenu* menu, const char* name);
    static void insertSubmenuSorted(UMenu* parent, UMenu* submenu);
};
