// The lines under the map that the player types into, one record each, and what each line was opened for (the
// recipient of a whisper, the spell an answer is for, the stage of the ignore list). One line is open at a time:
// the command line shows one row. Every line keeps its own text and caret while it is closed; a line whose text
// belongs to a subject (a whisper's recipient, a spell) keeps the texts written for other subjects aside, each
// coming back when the line is opened for its subject again (prompt_line_texts.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each question of the command line that takes a typed text, in the order the command line ranks them.
enum class PromptLine : std::uint8_t {
    None,
    IgnoreList,  // the menu's key (A, D or ?), then the name to add or delete
    GiveGold,
    DropGold,
    SpellAnswer,  // the answer to the spell that the line was opened for
    ItemSwap,
    SpellSwap,
    GroupInvite,
    Say,
    Shout,
    Whisper,  // the recipient, then the message to that recipient
};
inline constexpr std::size_t kPromptLineCount = static_cast<std::size_t>(PromptLine::Whisper);  // after None

// A line's text, what it is written for, and the positions in the text: byte indexes on character starts, the
// caret and the selection from anchor to cursor. Its own, so that a dialog's field or another line over it leaves
// them where they were.
struct PromptLineRecord {
    std::string text;
    std::string subject;   // the whisper's recipient (empty while the line asks for one), the spell's name
    std::string question;  // the spell's question
    std::uint64_t caret = 0;
    std::uint64_t anchor = 0;
    std::uint64_t cursor = 0;
};

// A text written on a line for another subject than the one the line has now: a message to another recipient,
// the answer to another spell.
struct KeptLineText {
    PromptLine line = PromptLine::None;
    std::string subject;
    std::string question;
    std::string text;
};

struct PromptLines {
    PromptLine open = PromptLine::None;
    std::array<PromptLineRecord, kPromptLineCount> records{};  // by line, None excluded
    std::uint8_t spell_slot = 0;                               // the slot the answered spell stands in; 0 none
    bool whisper_prefilled = false;       // the recipient asked for is the last partner offered: typing replaces it
    std::uint8_t ignore_menu_stage = 1;   // 1 the menu's key, 2 the name
    std::uint8_t ignore_menu_action = 1;  // 1 add, 0 delete (chosen in the menu)
    std::vector<KeptLineText> kept;       // oldest first; only texts the player typed, so bounded by them
};
