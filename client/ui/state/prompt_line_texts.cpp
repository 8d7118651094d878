/*
 * Moves texts between a prompt line's record and the shared list of kept texts as the line's
 * subject changes. SetLineSubject does the exchange, and TakeNewestKeptSubject only picks a kept
 * entry and passes its subject on to it. The other functions reach the records or compare a spell
 * slot with the answer line.
 */
#include "client/ui/state/prompt_line_texts.h"

#include <algorithm>
#include <utility>

#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state.h"
#include "common/ascii_case.h"

namespace {

// The records leave out None, so IgnoreList (1) is entry 0. None would wrap round to a huge index,
// so callers must rule it out first, as OpenLineRecord does.
std::size_t IndexOf(PromptLine line) {
    return static_cast<std::size_t>(line) - 1;
}

// A recipient is the same player whatever the case of the letters; a spell is its name and question as sent.
bool IsSubject(PromptLine line, const std::string& subject, const std::string& question,
               const std::string& other_subject, const std::string& other_question) {
    const bool same_name =
        line == PromptLine::Whisper ? EqualsIgnoringAsciiCase(subject, other_subject) : subject == other_subject;
    return same_name && question == other_question;
}

auto FindKept(PromptLines& lines, PromptLine line, const std::string& subject, const std::string& question) {
    return std::find_if(lines.kept.begin(), lines.kept.end(), [&](const KeptLineText& kept) {
        return kept.line == line && IsSubject(line, kept.subject, kept.question, subject, question);
    });
}

}  // namespace

void PlaceLineCaret(PromptLineRecord& line, std::uint64_t position) {
    line.caret = line.anchor = line.cursor = position;
}

PromptLineRecord& LineRecord(PromptLines& lines, PromptLine line) {
    return lines.records[IndexOf(line)];
}

const PromptLineRecord& LineRecord(const PromptLines& lines, PromptLine line) {
    return lines.records[IndexOf(line)];
}

PromptLineRecord* OpenLineRecord(UiState& ui) {
    return ui.lines.open == PromptLine::None ? nullptr : &LineRecord(ui.lines, ui.lines.open);
}

const PromptLineRecord* OpenLineRecord(const UiState& ui) {
    return ui.lines.open == PromptLine::None ? nullptr : &LineRecord(ui.lines, ui.lines.open);
}

void SetLineSubject(PromptLines& lines, PromptLine line, const std::string& subject, const std::string& question) {
    PromptLineRecord& record = LineRecord(lines, line);
    if (IsSubject(line, record.subject, record.question, subject, question)) return;
    // Without a subject the text is no message yet (a whisper's recipient being typed): it has nothing to wait for.
    if (!record.subject.empty() && !record.text.empty()) {
        const auto old = FindKept(lines, line, record.subject, record.question);
        // Dropping the older entry first leaves one text for each line and subject, and appending
        // keeps the list oldest first.
        if (old != lines.kept.end()) lines.kept.erase(old);
        lines.kept.push_back({line, std::move(record.subject), std::move(record.question), std::move(record.text)});
    }
    // A moved-from string has unspecified content, and a text typed without a subject was not
    // moved at all, so both need the clear.
    record.text.clear();
    if (const auto waiting = FindKept(lines, line, subject, question); waiting != lines.kept.end()) {
        record.text = std::move(waiting->text);
        lines.kept.erase(waiting);
    }
    record.subject = subject;
    record.question = question;
    PlaceLineCaret(record, record.text.size());
}

bool TakeNewestKeptSubject(PromptLines& lines, PromptLine line) {
    const auto newest = std::find_if(lines.kept.rbegin(), lines.kept.rend(),
                                     [&](const KeptLineText& kept) { return kept.line == line; });
    if (newest == lines.kept.rend()) return false;
    // A copy is needed because SetLineSubject erases this entry and may append another, which
    // would leave a reference into the list dangling.
    const KeptLineText subject = *newest;
    SetLineSubject(lines, line, subject.subject, subject.question);
    return true;
}

bool HoldsAnsweredSpell(const UiState& ui, std::uint8_t slot) {
    if (slot < 1 || slot > kSlotCount) return false;
    const SpellSlot& spell = ui.spells[slot - 1];
    const PromptLineRecord& answer = LineRecord(ui.lines, PromptLine::SpellAnswer);
    // An empty subject means that no spell is being answered, so a spell with an empty name cannot
    // match by accident.
    return spell.used && spell.kind == kSpellAsksText && !answer.subject.empty() && spell.name == answer.subject &&
           spell.prompt == answer.question;
}

std::string& LineText(UiState& ui, PromptLine line) {
    return LineRecord(ui.lines, line).text;
}

const std::string& LineText(const UiState& ui, PromptLine line) {
    return LineRecord(ui.lines, line).text;
}
