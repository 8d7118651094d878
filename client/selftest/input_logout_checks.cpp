/*
 * Checks how keys, clicks and typed text become answers and requests, and that a logout clears the
 * account's state. The input gates are run through tables of timed events, whose order matters
 * because a gate remembers what it accepted. The spell groups fill a slot in the shared UI state,
 * by a server packet or directly, open the prompt from it, and compare the answer; cast requests
 * are decoded and compared as well. Since groups share that UI state, one may have to close what
 * an earlier one opened. The logout group resets the live session too, which then has no own
 * character id.
 */
#include "client/selftest/input_logout_checks.h"

#include <SDL_keycode.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/render/world/scene_geometry.h"
#include "client/screens/game/side_panel_hit_tests.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/entity_model.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/login_screen_state.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"

namespace {

constexpr std::uint8_t kSpellPacket = 0x17;
constexpr std::uint8_t kCastSpellRequest = 0x0F;
constexpr std::uint32_t kDemoOwnId = 8192;

// The login menu's entry that opens the form with the name and password fields.
constexpr std::int32_t kContinueEntry = 1;

// Macro keys "1" and "2"; the times are SDL's 32-bit event stamps.
constexpr std::uint32_t kMacroKey1 = SDLK_1;
constexpr std::uint32_t kMacroKey2 = SDLK_2;
constexpr std::uint32_t kBeforeWrap = 0xFFFFFFF0;  // 16 ms before the counter wraps to 0

// One call to TryFireMacroKey with its expected answer. A set repeat flag means the event comes
// from a key held down, not from a new press.
struct MacroPress {
    std::uint32_t key = 0;
    bool repeat = false;
    std::uint32_t time = 0;
    bool fires = false;
};

// The press at 100 fires. The repeat at 299 comes after 199 ms and is too early, while the one at
// 300 completes 200 ms and fires. Key 2 sends a repeat without a press of its own, so it must not
// fire even though 300 ms have passed.
constexpr MacroPress kHeldMacro[] = {{kMacroKey1, false, 100, true},
                                     {kMacroKey1, true, 299, false},
                                     {kMacroKey1, true, 300, true},
                                     {kMacroKey2, true, 600, false}};
// Once the key is released, a repeat is refused although 500 ms have passed since the last shot,
// but a new press 1 ms later fires at once.
constexpr MacroPress kAfterRelease[] = {{kMacroKey1, true, 800, false}, {kMacroKey1, false, 801, true}};
// After the reset a repeat needs a new press first. That press comes 16 ms before the wrap and its
// repeat at 184, so 16 + 184 = 200 ms lie between them. Unsigned subtraction yields this, whereas
// comparing the two stamps directly would put the repeat before the press.
constexpr MacroPress kAfterFocusChange[] = {
    {kMacroKey1, true, 1100, false}, {kMacroKey1, false, kBeforeWrap, true}, {kMacroKey1, true, 184, true}};

bool FiresAsExpected(MacroKeyGate& gate, std::span<const MacroPress> presses) {
    bool all = true;
    for (const MacroPress& press : presses) {
        // The gate is called on the left of &&, so it still sees each event after a mismatch. The
        // other way round, the state it carries into the next table would depend on where the
        // first mismatch was.
        all = TryFireMacroKey(gate, press.key, press.repeat, press.time) == press.fires && all;
    }
    return all;
}

// A left-button press at a point and time, or (`press` false) a release; `counts` is the gate's answer.
struct PointerEvent {
    bool press = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t time = 0;
    bool counts = false;
};

constexpr PointerEvent Down(std::int32_t x, std::int32_t y, std::uint32_t time, bool counts) {
    return {true, x, y, time, counts};
}
// TakePointerRelease is given neither a place nor a time, so those fields stay 0.
constexpr PointerEvent Up(bool counts) {
    return {false, 0, 0, 0, counts};
}

// A press, one while it is pending, two releases, a bounce and its release, a press 100 ms on, one 20 pixels away.
constexpr PointerEvent kClicks[] = {Down(20, 30, 100, true),
                                    Down(20, 30, 101, false),
                                    Up(true),
                                    Up(false),
                                    Down(21, 31, 120, false),
                                    Up(false),
                                    Down(20, 30, 200, true),
                                    Up(true),
                                    Down(40, 30, 210, true),
                                    Up(true)};
// Right after the press at (40, 30), which the focus change forgets.
constexpr PointerEvent kAfterPointerReset[] = {Down(40, 30, 211, true), Up(true)};

// Feeds presses and releases to the gate in order. In kClicks the press at 120 is refused as a
// bounce, 20 ms and one pixel from the first, and so is its release. The press at 200 counts after
// 100 ms, and the one at 210 counts after only 10 ms because it is 20 pixels away. In
// kAfterPointerReset the same spot counts again after 1 ms, which works only if the reset forgot
// the last press.
bool CountsAsExpected(PointerGate& gate, std::span<const PointerEvent> events) {
    bool all = true;
    for (const PointerEvent& event : events) {
        const bool counted =
            event.press ? AcceptPointerPress(gate, event.x, event.y, event.time) : TakePointerRelease(gate);
        all = counted == event.counts && all;
    }
    return all;
}

using SlotKeyMap = std::uint8_t (*)(SDL_Keycode key, std::uint16_t modifiers);

// A key with its modifiers, the function that maps it, and the slot expected; 0 means that the key
// selects no slot.
struct SlotKeyCase {
    SlotKeyMap map = nullptr;
    SDL_Keycode key = 0;
    std::uint16_t modifiers = 0;
    std::uint8_t slot = 0;
};

constexpr std::uint16_t kNumLock = KMOD_NUM;
// Both keys of each modifier held, as the masks of Shift, Ctrl and Alt alone are.
constexpr std::uint16_t kCtrlShift = kModCtrl | kModShift;
// Shift added to Alt must stop the digit shortcut, which the last row of kSlotKeys checks.
constexpr std::uint16_t kAltShift = kModAlt | kModShift;
static_assert(kCtrlShift == 0x00C3 && kAltShift == 0x0303);

// Digits give slots 1 to 9, with 0 as slot 10. Letters give 1 to 26, and Shift adds 26, so Shift+A
// is 27 and Shift+Z is 52. The rows cover both ends of each range and keys just outside it.
const SlotKeyCase kSlotKeys[] = {
    {DigitKeyToQuickSlot, SDLK_1, 0, 1},
    {DigitKeyToQuickSlot, SDLK_0, 0, 10},
    {DigitKeyToQuickSlot, SDLK_KP_1, kNumLock, 1},
    {DigitKeyToQuickSlot, SDLK_KP_0, kNumLock, 10},
    {DigitKeyToQuickSlot, SDLK_k, 0, 0},
    {DigitKeyToQuickSlot, SDLK_a, 0, 0},
    {LetterKeyToSlot, SDLK_a, 0, 1},
    {LetterKeyToSlot, SDLK_j, 0, 10},
    {LetterKeyToSlot, SDLK_k, 0, 11},
    {LetterKeyToSlot, SDLK_z, 0, 26},
    {LetterKeyToSlot, SDLK_a, kModShift, 27},
    {LetterKeyToSlot, SDLK_z, kModShift, 52},
    {LetterKeyToSlotWithCtrl, SDLK_a, kModCtrl, 1},
    {LetterKeyToSlotWithCtrl, SDLK_z, kCtrlShift, 52},
    {AltDigitKeyToQuickSlot, SDLK_1, kModAlt, 1},
    {AltDigitKeyToQuickSlot, SDLK_0, kModAlt, 10},
    {AltDigitKeyToQuickSlot, SDLK_1, 0, 0},
    {AltDigitKeyToQuickSlot, SDLK_1, kAltShift, 0},
};

struct SlotLetterCase {
    std::uint32_t slot = 0;
    const char* letter = "";
};
// The reverse of the letter keys: slot 52 is 26 + 26 and so the capital Z.
constexpr SlotLetterCase kSlotLetters[] = {{1, "a"}, {10, "j"}, {11, "k"}, {52, "Z"}};

bool SlotKeysMap() {
    bool all = true;
    // The call stands on the left of && in both loops, so all rows are run even after one has
    // failed.
    for (const SlotKeyCase& c : kSlotKeys) all = c.map(c.key, c.modifiers) == c.slot && all;
    for (const SlotLetterCase& c : kSlotLetters) all = SlotLetter(c.slot) == c.letter && all;
    return all;
}

// Packet 0x17: a spell in a slot, of a kind, with its question (kind 1) or target prompt (kind 2).
std::vector<std::uint8_t> SpellPacket(std::uint8_t slot, std::uint8_t kind, std::string_view name,
                                      std::string_view prompt) {
    std::vector<std::uint8_t> payload{slot, kind};
    AppendShortString(payload, name);
    AppendShortString(payload, prompt);
    return payload;
}

constexpr const char* kGatewayQuestion = "(U)tara, (T)imur, (S)elatan, (B)arat? : ";

// What TakeSpellTextAnswer hands back: its return value in taken and its three output arguments.
// The fields start at zero and empty, so values left by an earlier answer cannot pass for new
// ones.
struct SpellAnswer {
    bool taken = false;
    std::uint8_t slot = 0;
    std::uint8_t answered = 0;
    std::string text;
};

SpellAnswer TakeAnswer(UiState& ui) {
    SpellAnswer answer;
    answer.taken = TakeSpellTextAnswer(ui, answer.slot, answer.answered, answer.text);
    return answer;
}

// 玩家: two characters of three bytes each; é: one of two bytes.
constexpr const char* kTwoWideCharacters = "\xE7\x8E\xA9\xE5\xAE\xB6";
// The first three of those six bytes, which is what must remain after one whole character is
// deleted.
constexpr const char* kFirstWideCharacter = "\xE7\x8E\xA9";
constexpr const char* kTwoByteCharacter = "\xC3\xA9";

// Selecting everything first makes the paste replace the old text instead of joining it.
void ReplaceAllInput(UiState& ui, const std::string& text) {
    SelectAllInput(ui);
    PasteText(ui, text.c_str());
}

// The frame decodes to the opcode with exactly the payload.
bool FrameCarries(SelfTestContext& context, const PacketFrame& frame, std::uint8_t opcode,
                  const std::vector<std::uint8_t>& payload) {
    Packet packet;
    ClearDecodedFrame(packet);
    return ParsePacketFrame(frame, packet, context.error) && packet.opcode == opcode && packet.payload == payload;
}

}  // namespace

bool RunLoginMenuEntryGroup(SelfTestContext&, SelfTestState&) {
    LoginScreenState login;
    InitLoginScreenState(login);
    if (login.menu_entry != kContinueEntry) return ReportSelfTestFailure("initial login focus Lanjut.");
    return true;
}

bool RunInputGatesGroup(SelfTestContext&, SelfTestState&) {
    MacroKeyGate macros;
    // The gate keeps its state from one table to the next, so the release and the reset between
    // them are part of the test, and the tables cannot be reordered.
    ClearMacroRepeatGate(macros);
    if (!FiresAsExpected(macros, kHeldMacro)) return ReportSelfTestFailure("held Alt macro rate/ownership.");
    ReleaseMacroKey(macros, kMacroKey1);
    if (!FiresAsExpected(macros, kAfterRelease)) return ReportSelfTestFailure("released Alt macro repeated.");
    ResetMacroKeyGate(macros);
    if (!FiresAsExpected(macros, kAfterFocusChange)) return ReportSelfTestFailure("macro focus reset/timer wrap.");

    PointerGate pointer;
    ClearClickGate(pointer);
    if (!CountsAsExpected(pointer, kClicks)) return ReportSelfTestFailure("pointer duplicate/bounce/double-click.");
    // Without this reset the next press, 1 ms after an accepted one at the same point, would count
    // as a bounce.
    ResetPointerGate(pointer);
    if (!CountsAsExpected(pointer, kAfterPointerReset)) return ReportSelfTestFailure("pointer focus reset.");
    return true;
}

bool RunSlotKeysGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    if (!SlotKeysMap()) return ReportSelfTestFailure("label a-z,A-Z atau shortcut spell klasik salah.");
    // Closed again before the next prompt is opened. The unequip prompt below stays open when the
    // group ends; RunInventoryHitTestGroup starts by closing it.
    BeginEmotionPrompt(ui);
    if (!IsEmotionPromptOpen(ui) || GetEmotionPromptText(ui).find("a-p") == std::string::npos) {
        return ReportSelfTestFailure("prompt ekspresi a-p tidak aktif.");
    }
    CloseEmotionPrompt(ui);
    BeginUnequipPrompt(ui);
    if (!IsUnequipPromptOpen(ui) || !IsCommandPromptActive(ui)) {
        return ReportSelfTestFailure("prompt Shift+T Take off tidak aktif.");
    }
    return true;
}

bool RunInventoryHitTestGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    CloseUnequipPrompt(ui);
    // Two neighbouring slots are filled so that the list rows can be told apart: y 70 must hit
    // slot 1 and y 83 slot 2.
    SetInventorySlot(ui, 1, 1, 0, "Test 1", 1, 0, "");
    SetInventorySlot(ui, 2, 2, 0, "Test 2", 1, 0, "");
    ShowItemsPage(ui);
    SetItemIconView(ui, false);
    if (!HasInventoryItem(ui, 1) || InventorySlotAt(ui, 558, 70) != 1 || InventorySlotAt(ui, 558, 83) != 2) {
        return ReportSelfTestFailure("klik baris inventory tidak memetakan slot asli.");
    }
    // The same slots must also be found in the icon view, where other coordinates apply. This view
    // stays switched on after the group.
    SetItemIconView(ui, true);
    if (InventorySlotAt(ui, 530, 66) != 1) {
        return ReportSelfTestFailure("klik ikon inventory tidak memetakan slot asli.");
    }
    // The test items are taken out again so that later groups do not find them in the shared
    // inventory.
    ClearInventorySlot(ui, 1);
    ClearInventorySlot(ui, 2);
    return true;
}

bool RunSpellQuestionGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // The spell goes through the packet dispatcher, not straight into the UI, so this also shows
    // that the dispatcher stores slot, kind and question where the prompt finds them.
    const bool applied =
        ApplyServerPacket(context.session, kSpellPacket, SpellPacket(1, 1, "Gateway", kGatewayQuestion), context.error);
    if (!applied || !BeginSpellTextPrompt(ui, 1) || GetSpellPromptText(ui) != kGatewayQuestion) {
        return ReportSelfTestFailure("prompt spell type 1 tidak dibuka.");
    }
    HandleTypedText(ui, "isi");
    const SpellAnswer answer = TakeAnswer(ui);
    if (!answer.taken || answer.slot != 1 || answer.answered != 1 || answer.text != "isi") {
        return ReportSelfTestFailure("jawaban spell type 1 tidak dikembalikan.");
    }
    return true;
}

bool RunAnswerLineEditingGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    SetSpellSlot(ui, 1, 1, "Approach", "Whom? : ");
    BeginSpellTextPrompt(ui, 1);

    // The line break of two characters and the tab must each turn into one space, because the
    // answer is a single line.
    PasteText(ui, "Tavri\r\nClassic\tMobile");
    const bool pasted = GetActiveInputText(ui) == "Tavri Classic Mobile";
    // Six steps to the left with selection extend over the six letters of the last word. Deleting
    // them leaves the space before it, which is why pasting Z gives a text ending in a space and
    // Z.
    for (int i = 0; i < 6; ++i) MoveInputCaret(ui, -1, true);
    if (!pasted || GetSelectedInputText(ui) != "Mobile" || !DeleteInputSelectionJump(ui)) {
        return ReportSelfTestFailure("question spell selection/cut.");
    }
    PasteText(ui, "Z");
    if (GetActiveInputText(ui) != "Tavri Classic Z") return ReportSelfTestFailure("question spell multiline paste.");

    // The caret stands behind the second character after the paste. One step left and one Delete
    // must take three bytes, not one, or an invalid UTF-8 sequence would remain.
    ReplaceAllInput(ui, kTwoWideCharacters);
    MoveInputCaret(ui, -1, false);
    HandleDeleteKey(ui);
    if (GetActiveInputText(ui) != kFirstWideCharacter) return ReportSelfTestFailure("UTF-8 forward Delete.");
    // The caret is at the end of the text here, so this Delete has nothing to remove. The next one
    // works on the selection and must empty the line.
    HandleDeleteKey(ui);
    SelectAllInput(ui);
    HandleDeleteKey(ui);
    if (!GetActiveInputText(ui).empty()) return ReportSelfTestFailure("Delete selected text.");
    PasteText(ui, kTwoWideCharacters);
    HandleBackspace(ui);
    if (GetActiveInputText(ui) != kFirstWideCharacter) {
        return ReportSelfTestFailure("question spell UTF-8 backspace.");
    }

    // 62 letters and a character of two bytes make 64, one over the limit of 63. The character
    // must be dropped whole, since keeping its first byte would leave broken UTF-8.
    ReplaceAllInput(ui, std::string(62, 'a') + kTwoByteCharacter);
    if (GetActiveInputText(ui) != std::string(62, 'a')) {
        return ReportSelfTestFailure("question spell UTF-8 byte limit.");
    }
    // 61 + 2 = 63 bytes fit exactly, so nothing may be cut.
    ReplaceAllInput(ui, std::string(61, 'a') + kTwoByteCharacter);
    if (GetActiveInputText(ui).size() != kSpellAnswerMaxBytes) {
        return ReportSelfTestFailure("question spell exact byte limit.");
    }
    // The caret moves in front of the two-byte character, so the backspace takes a letter from the
    // middle and leaves 60 letters and that character. The answer taken afterwards must be this
    // edited text.
    MoveInputCaret(ui, -1, false);
    HandleBackspace(ui);
    const std::string expected = std::string(60, 'a') + kTwoByteCharacter;
    const bool edited = GetActiveInputText(ui) == expected;
    const SpellAnswer answer = TakeAnswer(ui);
    if (!edited || !answer.taken || answer.answered != 1 || answer.text != expected) {
        return ReportSelfTestFailure("question spell caret/reply.");
    }
    return true;
}

bool RunSpellTargetGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    const bool applied =
        ApplyServerPacket(context.session, kSpellPacket, SpellPacket(2, 2, "Silence", kPlainTargetText), context.error);
    // A target prompt takes no typed text, yet it counts as an active command prompt.
    if (!applied || !BeginSpellTargetPrompt(ui, 2, false) || !IsTargetPromptOpen(ui) ||
        GetSpellPromptText(ui) != kPlainTargetText || NeedsTextInput(ui) || !IsCommandPromptActive(ui)) {
        return ReportSelfTestFailure("mode pemilihan spell type 2 tidak aktif.");
    }
    ClearTargetPrompt(ui);
    if (IsTargetPromptOpen(ui)) return ReportSelfTestFailure("mode target spell tidak dapat ditutup.");
    BeginTargetPrompt(ui);
    // The plain selector shows the same text as the spell prompt but must not count as a command
    // prompt; that difference keeps the two modes apart.
    if (!IsTargetPromptOpen(ui) || GetSpellPromptText(ui) != kPlainTargetText || IsCommandPromptActive(ui)) {
        return ReportSelfTestFailure("selector biru Tab tidak aktif.");
    }
    ClearTargetPrompt(ui);

    // A cast of kind 5 sends the slot alone, 10 as 0x0A, without a target.
    if (!FrameCarries(context, BuildCastSpellRequest(10, 5, 0, "", 0, 0), kCastSpellRequest, {0x0A})) {
        return ReportSelfTestFailure("packet spell self 0x0F salah.");
    }
    // A cast of kind 2 adds the target id in big-endian order and then the two 16-bit values in
    // swapped order: the last argument, 0x3344, goes out before 0x1122.
    if (!FrameCarries(context, BuildCastSpellRequest(27, 2, 0x01020304, "", 0x1122, 0x3344), kCastSpellRequest,
                      {0x1B, 0x01, 0x02, 0x03, 0x04, 0x33, 0x44, 0x11, 0x22})) {
        return ReportSelfTestFailure("packet spell target 0x0F salah.");
    }

    const WorldState& world = context.world;
    const std::uint32_t own = GetOwnCharacterId(context.session);
    // Starting from the own character, one step forward must reach another entity that has a cell
    // in the world.
    const std::uint32_t first = CycleTarget(world, own, own, 1);
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (own != kDemoOwnId || first == 0 || first == own || !GetEntityCell(world, first, own, x, y)) {
        return ReportSelfTestFailure("urutan entity target spell tidak valid.");
    }
    // The own character is part of the ring. One step back from the first target and one step
    // forward from the last must both return to it.
    const std::uint32_t last = CycleTarget(world, own, own, -1);
    if (last == own || CycleTarget(world, first, own, -1) != own || CycleTarget(world, last, own, 1) != own) {
        return ReportSelfTestFailure("traversal target spell asli tidak wrap.");
    }
    return true;
}

bool RunLogoutGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // Remembered so that the check holds whichever way this option was set before the test.
    const bool names_shown = IsCustomOptionOn(ui, kShowCharacterNames);
    SetInventorySlot(ui, 1, 1, 0, "Old account item", 1, 0, "");
    ApplyClientTimerPacket(ui, 1, 300);
    SetGuiText(ui, "OLD SESSION HUD");
    // Options not named here start as false, so the GUI text and NPC name options must still be
    // off after the reset.
    CustomOptionFlags options{};
    options[kShowDamage] = true;
    options[kShowCharacterNames] = names_shown;
    options[kShowTitles] = true;
    options[kScreenShock] = true;
    SetCustomOptions(ui, options);
    BeginQuitPrompt(ui);

    // The UI and the session are reset by separate calls, and both are needed: the first has to
    // clear the item, timer, text and prompt set above, the second the own character id.
    ResetAccountState(ui, LogoutReason::Left);
    ResetProtocolSession(context.session);
    if (HasInventoryItem(ui, 1) || IsClientTimerActive(ui) || !GetGuiText(ui).empty() || IsQuitPromptOpen(ui) ||
        IsDialogOrMarketOpen(ui) || GetProfilePlayerId(ui) != 0 ||
        IsCustomOptionOn(ui, kShowCharacterNames) != names_shown || IsCustomOptionOn(ui, kShowGuiText) ||
        IsCustomOptionOn(ui, kShowNpcNames) || GetOwnCharacterId(context.session) != 0) {
        return ReportSelfTestFailure("logout session reset leaked account state.");
    }
    ReportSelfTestOk("logout resets account state and keeps local preferences.");
    return true;
}
