// Which field of the game screen has the keyboard. Typing, Enter, Backspace, Delete, the caret keys, the
// clipboard, Esc and SDL's text input all ask this one place, so a key never reaches another field than the one
// the player sees taking it.
//
// The order is what the player sees: the shown dialog's own field (a dialog the server opened with a field of its
// own, the NPC question, takes the keyboard while it is shown); else the quit question, which the command line
// shows above every line; else a dialog with a field that a dialog from the server covers (covered_dialog.h): it
// takes no key, but no letter acts as a game key or goes into a line that lies beneath it, for the covered dialog
// and not the line had the keyboard; else the line under the map that is typed into (it goes on taking the typing
// under a dialog without a field, and gets the keyboard back when a dialog's field closes over it); else the throw
// question, which waits behind every field.
#pragma once

#include <cstdint>

#include "client/ui/state/dialog_kind.h"

struct UiState;

// What each value is (a text field, a dialog's field, a line) is said by a switch over every value in
// keyboard_field.cpp, never by where a value stands here: a value added without its row there does not compile.
enum class KeyboardField : std::uint8_t {
    None,
    // A field of the shown dialog.
    FriendList,
    SpellMacros,
    WordMacros,
    ProfileText,
    PostEditor,  // the post or mail editor: its focused field, or its Send or Cancel button
    NpcAnswer,
    ExchangeAmount,
    MixAmount,
    // A line under the map, in the command line's order.
    IgnoreMenu,
    IgnoreName,
    GoldAmount,
    SpellAnswer,
    SlotSwap,
    GroupInvite,
    ChatLine,  // say and shout
    WhisperName,
    WhisperMessage,
    // No text goes in.
    CoveredDialog,
    ThrowQuestion,
    QuitQuestion,  // (asked before the lines: see the order above); the last value, where a walk over all ends
};

KeyboardField GetKeyboardField(const UiState& ui);

// Whether a dialog that holds what the player composes waits beneath a dialog from the server (covered_dialog.h):
// the exchange's amount does not (a dialog from the server gives its exchange up), the NPC's question does unless
// the NPC's next dialog comes, which is its end.
enum class KeptUnderServer : std::uint8_t { No, Yes, UnlessNpcDialog };

// What a dialog holds that the player composes: the field of it that takes the keyboard while it is shown (none for
// the item mix's lists, which the player fills without typing), and whether it waits beneath a dialog from the
// server. One row for each kind, in keyboard_field.cpp: "a dialog with a field" is decided there alone.
struct ComposingDialog {
    KeyboardField field = KeyboardField::None;
    KeptUnderServer kept = KeptUnderServer::No;
};

// The shown dialog's row as it stands: an editor composes only while one of its fields has the focus, the mix's
// amount field takes the keyboard only while the amount is asked.
ComposingDialog GetComposingDialog(const UiState& ui);

// The line under the map that is open to be typed into, whatever dialog is shown over it; None when none is.
KeyboardField GetPromptLineField(const UiState& ui);

// A field that typed text goes into (a dialog's or a line's).
bool TakesTypedText(KeyboardField field);
// A field inside the shown dialog.
bool IsDialogField(KeyboardField field);
// A line under the map.
bool IsPromptLine(KeyboardField field);

// A dialog without a field of its own is shown over what has the keyboard (a line, a covered dialog, the quit
// question): Esc closes that dialog first, while typing goes on into the line.
bool IsDialogOverKeyboardField(const UiState& ui);
