// What the command line under the chat log shows: of all the prompts that may be open at once, the one highest in
// a fixed order of sixteen (the throw question first, the whisper prompt last) decides, so a prompt lower down stays
// hidden until those above it close. The throw question, the quit question and the typed lines come in the order of
// the keyboard's owner (keyboard_field.h), so the row shown is the one the keys go to. The chat area's drawing and
// the tests read it from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct UiState;

enum class CommandLineStyle {
    None,         // nothing open: the dark field
    Fixed,        // a question or a typed answer; a "|" at its end stands for the caret
    Question,     // the quit question, with a caret line after it
    Editable,     // prefix and text with the caret and selection of the input editing
    SpellAnswer,  // an editable line that slides left once the caret passes the field's width
};

struct CommandLineView {
    CommandLineStyle style = CommandLineStyle::None;
    std::string text;        // the whole text of Fixed and Question, the prefix of the editable styles
    std::string_view input;  // the edited text of the editable styles (a view into the interface state)
    // The line's caret and selection (anchor to cursor) in `input`, for the editable styles.
    std::uint64_t caret = 0;
    std::uint64_t anchor = 0;
    std::uint64_t cursor = 0;
};

// The row that holds first, or None.
CommandLineView GetCommandLineView(const UiState& ui);

// Whether any row holds: the command line then shows the white field.
bool IsCommandLineShown(const UiState& ui);
