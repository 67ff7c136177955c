#pragma once

// The mixer strips' bitmaps, loaded once from the program's resources by number and shared
// by every strip; released by the shut-down.

class UBitmap;

class JQMixerBitmaps {
public:
    // Strip sections.
    static constexpr int controlStripBackground { 18400 };
    static constexpr int audioTop { 18306 };
    static constexpr int groupTop { 18305 };
    static constexpr int instrumentTop { 18337 };
    static constexpr int rewireTop { 18338 };
    static constexpr int monoFader { 18301 };
    static constexpr int stereoFader { 18302 };
    static constexpr int monoSurroundFader { 18303 };
    static constexpr int stereoSurroundFader { 18304 };
    static constexpr int bottom { 18307 };
    // Controls of a channel strip.
    static constexpr int faderHandle { 18310 };
    static constexpr int panHandle { 18311 };
    static constexpr int clipLamp { 18315 };
    static constexpr int monoMeter { 18313 };
    static constexpr int monoMeterShort { 18314 };
    static constexpr int stereoMeter { 18330 };
    static constexpr int stereoMeterShort { 18331 };
    static constexpr int inputControl { 18324 };
    static constexpr int meterInputMono { 18323 };
    static constexpr int meterInputStereo { 18322 };
    static constexpr int recordEnable { 18318 };
    static constexpr int mute { 18328 };
    static constexpr int solo { 18327 };
    static constexpr int select { 18329 };
    static constexpr int effects { 18120 };
    static constexpr int equaliser { 18121 };
    static constexpr int inserts { 18132 };
    static constexpr int writeAutomation { 18127 };
    static constexpr int readAutomation { 18128 };
    static constexpr int instrumentEditor { 18611 };
    // Controls of the common control strip.
    static constexpr int readAll { 18406 };
    static constexpr int writeAll { 18407 };
    static constexpr int copy { 18408 };
    static constexpr int paste { 18409 };
    static constexpr int reset { 18402 };
    // Ours: the meter switches' own pictures, which name what each does (the on switch they
    // shared could name neither).
    static constexpr int meterFallOff { 18410 };
    static constexpr int peakHold { 18411 };
    static constexpr int showMaster { 18401 };
    // The engine performance panel.
    static constexpr int performanceBackground { 18100 };
    static constexpr int performanceBar { 18101 };
    static constexpr int performanceLamp { 18102 };
    // The EQ strip of the channel settings window.
    static constexpr int eqBackground { 18600 };
    static constexpr int eqReset { 18601 };
    static constexpr int equaliserOn { 18602 };
    static constexpr int eqRemove { 18603 };
    static constexpr int eqStore { 18604 };
    // The channel settings window's insert, send and control strips.
    static constexpr int insertStrip { 18610 };
    static constexpr int insertEditor { 18611 };
    static constexpr int insertOn { 18612 };
    // The on switch of a slot that holds a plug-in, with red off frames.
    static constexpr int insertHeldOff { 18613 };
    static constexpr int sendStrip { 18620 };
    static constexpr int sendEnable { 18621 };
    static constexpr int sendPrePost { 18622 };
    static constexpr int bypassAll { 18623 };
    static constexpr int settingsControlStrip { 18630 };
    static constexpr int sendLevelFrames { 18718 };
    static constexpr int writeActive { 18403 };
    static constexpr int writeActiveDisplay { 18404 };
    static constexpr int readActiveDisplay { 18405 };
    // The output window's strips.
    static constexpr int outputStrip { 18506 };
    static constexpr int outputFaderHandle { 18505 };
    static constexpr int outputBusSwitch { 18507 };
    static constexpr int outputLink { 18510 };
    // The master strip.
    static constexpr int masterStrip { 18500 };
    static constexpr int masterInsert { 18501 };
    static constexpr int linkedFaders { 18503 };
    static constexpr int masterMeter { 18809 };
    // The compact master section for more than two speakers.
    static constexpr int firstSpeakerStrip { 18807 };
    static constexpr int speakerStrip { 18805 };
    static constexpr int speakerFaderStrip { 18806 };
    static constexpr int speakerBadge { 18808 };
    static constexpr int speakerFaderHandle { 18804 };
    static constexpr int speakerClipLamp { 18508 };
    // The master window's speaker strips (ours: the program brings none).
    static constexpr int firstOutputStrip { 18850 };
    static constexpr int centreOutputStrip { 18851 };
    static constexpr int lastOutputStrip { 18852 };
    static constexpr int otherOutputStrip { 18853 };
    // The master insert's patch indicator and patch editor. The pins' pictures: pin and
    // through on, pin only, neither, through only (the last one is shared by both rows).
    static constexpr int patchIndicator { 18730 };
    static constexpr int patchStates { 18731 };
    static constexpr int patchInputRow { 18740 };
    static constexpr int patchOutputRow { 18750 };
    static constexpr int patchPinPictures { 4 };
    static constexpr int patchInputPins[patchPinPictures] { 18741, 18742, 18743, 18754 };
    static constexpr int patchOutputPins[patchPinPictures] { 18751, 18752, 18753, 18754 };
    static constexpr int patchDraggedPin { 18760 };
    static constexpr int patchConnectionRow { 18761 };
    static constexpr int patchBrokenMark { 18762 };

    // The bitmap of that number (not retained by the caller), loaded on first use.
    static UBitmap* get(int id);
    static void releaseAll();
};
