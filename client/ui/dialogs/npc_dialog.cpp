/*
 * Turns an NPC packet into an open dialog, and a button command in that dialog into one queued
 * answer. A packet's form and variant pick a row of the form table. Its payload is then parsed
 * completely into a ParsedDialog, so a payload that fits no layout leaves the open dialog as it
 * was. ApplyNpcDialogPacket next opens the dialog and fills the UiState fields that the answer
 * code and the drawing helpers read. Commands come back through the hook installed at start-up,
 * which picks an answer builder by dialog kind; the builder leaves the bytes in the reply slot,
 * closes the dialog, and TakeNpcDialogReply empties the slot. The rest wraps texts and works out
 * the portrait and look rectangles.
 */
#include "client/ui/dialogs/npc_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/server_dialog.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/chat_log.h"
#include "client/ui/text/word_wrap.h"
#include "common/packet_reader.h"

namespace {

using C = DialogCommand;

// Covers the form, the variant, the four id bytes at 2..5 and one byte more, so these can be read
// before a layout is known.
constexpr std::size_t kSmallestPayload = 7;
constexpr std::size_t kIdOffset = 2;
// Offset of the text's 16-bit length in a short 0x2F header; the text itself starts two bytes
// later, at 17. The page packet has its own offset, 21.
constexpr std::size_t kShortText = 15;
constexpr std::size_t kShortPageText = 21;
constexpr std::size_t kShortPortraitSize = 11;
constexpr std::size_t kLongPortraitSize = 28;
constexpr std::size_t kPageTextMinimum = 23;
constexpr std::uint16_t kNoLook = 0xFFFF;
// Icons from this value up have it subtracted: 0xC005 becomes 5, while 0x0005 stays 5.
constexpr std::uint16_t kItemPictureBase = 0xC000;
constexpr std::uint8_t kFooterFirst = 0x00;
constexpr std::uint8_t kFooterSecond = 0x4C;
constexpr std::size_t kPageAnswerSize = 11;
constexpr std::uint8_t kPagePrevious = 0;
constexpr std::uint8_t kPageClose = 1;
constexpr std::uint8_t kPageForward = 2;

// What follows the text.
enum class Body : std::uint8_t { Menu, WholeText, PageText, Input, Buy, Sell };

// One accepted form pair. Offsets of 0 mean the layout does not exist.
struct NpcForm {
    // Opcode, form and variant must match together; a known form with another variant is refused.
    std::uint8_t opcode;
    std::uint8_t form;
    std::uint8_t variant;
    DialogKind kind;
    Body body;
    // Offsets into the payload from its first byte. The short text offset is not here because it
    // depends on the opcode alone.
    std::size_t long_text;
    std::size_t short_nav;
    std::size_t long_nav;
};

// The last row has no long layout, so a page of that form is tried with the short header and then
// refused.
constexpr NpcForm kForms[] = {
    {kNpcMenuPacket, 0, 1, DialogKind::NpcMenu, Body::Menu, 53, 0, 0},
    {kNpcMenuPacket, 3, 3, DialogKind::NpcInput, Body::Input, 53, 0, 0},
    {kNpcMenuPacket, 4, 2, DialogKind::MerchantBuy, Body::Buy, 55, 0, 0},
    {kNpcMenuPacket, 5, 4, DialogKind::MerchantSell, Body::Sell, 55, 0, 0},
    {kNpcPagePacket, 2, 2, DialogKind::NpcMenu, Body::Menu, 61, 19, 59},
    {kNpcPagePacket, 0, 1, DialogKind::NpcText, Body::WholeText, 59, 19, 57},
    {kNpcPagePacket, 4, 4, DialogKind::NpcText, Body::PageText, 0, 19, 0},
};

// Everything a packet says, worked out before anything is stored.
struct ParsedDialog {
    // Decides how the portrait bytes are read and whether a merchant list must end in zero bytes.
    bool long_header = false;
    std::string text;
    std::string second_text;
    bool prev = false;
    bool next = false;
    std::vector<std::string> options;
    std::vector<MerchantRow> rows;
};

const NpcForm* FindForm(std::uint8_t opcode, std::uint8_t form, std::uint8_t variant) {
    for (const NpcForm& row : kForms) {
        if (row.opcode == opcode && row.form == form && row.variant == variant) return &row;
    }
    return nullptr;
}

PacketReader ReaderAt(std::span<const std::uint8_t> payload, std::size_t offset) {
    PacketReader reader = MakePacketReader(payload);
    // An offset beyond the payload leaves the reader at the end, so the length read that follows
    // finds no bytes and the layout is refused.
    if (!SkipBytes(reader, offset)) reader.position = payload.size();
    return reader;
}

// Reads a count byte and that many strings; `option_tail` skips two bytes after each. The list
// must end exactly at the payload's end, and this strictness is what lets a wrong header layout
// fail so that the other one can be tried.
bool ReadMenu(PacketReader& reader, bool option_tail, ParsedDialog& out) {
    std::uint8_t count = 0;
    if (!ReadU8(reader, count)) return false;
    for (std::uint8_t i = 0; i < count; ++i) {
        std::string option;
        if (!ReadShortString(reader, option)) return false;
        if (option_tail && !SkipBytes(reader, 2)) return false;
        out.options.push_back(std::move(option));
    }
    return RemainingBytes(reader) == 0;
}

// The second text of a question: after its length byte D come R bytes, D + 0..3 of them: an ignored byte first
// when R - D is odd, the footer 0x00 0x4C last when R - D is 2 or more.
bool ReadInput(PacketReader& reader, ParsedDialog& out) {
    std::uint8_t length = 0;
    if (!ReadU8(reader, length)) return false;
    const std::size_t rest = RemainingBytes(reader);
    // The first test must come before the subtraction: with fewer bytes left than the length says,
    // the unsigned difference would wrap to a huge number.
    if (rest < length || rest - length > 3) return false;
    // With D = 5 and R = 8 the extra is 3: one byte is skipped, five are text and two are the
    // footer. With R = 6 the extra is 1, so one byte is skipped and no footer is expected.
    const std::size_t extra = rest - length;
    if (extra % 2 == 1 && !SkipBytes(reader, 1)) return false;
    if (!ReadText(reader, length, out.second_text)) return false;
    if (extra >= 2) {
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        if (!ReadU8(reader, first) || !ReadU8(reader, second)) return false;
        if (first != kFooterFirst || second != kFooterSecond) return false;
    }
    return RemainingBytes(reader) == 0;
}

bool ReadBuyRow(PacketReader& reader, MerchantRow& row) {
    std::uint16_t icon = 0;
    // The short-circuit chain reads the fields in their wire order, so reordering the conditions
    // would change the format.
    if (!ReadU16(reader, icon) || !ReadU8(reader, row.colour) || !ReadU32(reader, row.price) ||
        !ReadShortString(reader, row.name) || !ReadShortString(reader, row.detail)) {
        return false;
    }
    row.icon = icon >= kItemPictureBase ? static_cast<std::uint16_t>(icon - kItemPictureBase) : icon;
    return true;
}

// The packet names just a slot for a sale, so the rest comes from the inventory as it stands now.
// The copy in `row.item` is what AnswerMerchant later compares with the slot before it sells. A
// nameless item in slot 7 is listed as "Slot 7".
void FillSellRow(const UiState& ui, std::uint8_t slot, MerchantRow& row) {
    row.slot = slot;
    row.item = GetInventorySlot(ui, slot);
    row.icon = row.item.icon;
    row.colour = row.item.colour;
    row.name = row.item.name.empty() ? "Slot " + std::to_string(slot) : row.item.name;
}

// Skips two bytes, then reads a 16-bit count for a buy list or an 8-bit count for a sell list, and
// then the rows.
bool ReadMerchantList(const UiState& ui, PacketReader& reader, bool buy, bool long_header, ParsedDialog& out) {
    if (!SkipBytes(reader, 2)) return false;
    std::size_t count = 0;
    if (buy) {
        std::uint16_t wide = 0;
        if (!ReadU16(reader, wide)) return false;
        count = wide;
    } else {
        std::uint8_t narrow = 0;
        if (!ReadU8(reader, narrow)) return false;
        count = narrow;
    }
    // Checked before the reserve, so a large count in the packet cannot cause a large allocation.
    if (count > kMostMerchantRows) return false;
    out.rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        MerchantRow row;
        if (buy) {
            if (!ReadBuyRow(reader, row)) return false;
        } else {
            std::uint8_t slot = 0;
            if (!ReadU8(reader, slot)) return false;
            FillSellRow(ui, slot, row);
        }
        out.rows.push_back(std::move(row));
    }
    // After the rows a long header leaves 4 bytes in a buy list and 3 in a sell list, a short one
    // none. Another number of bytes, or a byte that is not zero, refuses the layout.
    const std::size_t tail = long_header ? (buy ? 4 : 3) : 0;
    std::span<const std::uint8_t> bytes;
    if (RemainingBytes(reader) != tail || !ReadBytes(reader, tail, bytes)) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// One layout: the text at `text_at`, navigation bytes at `nav_at` (0 none), then the body.
std::optional<ParsedDialog> ParseLayout(const UiState& ui, const NpcForm& form, std::span<const std::uint8_t> payload,
                                        std::size_t text_at, std::size_t nav_at) {
    ParsedDialog out;
    // The short text offsets are 15 and 21 and the long ones run from 53 to 61, so the offset
    // alone tells the header. A new form must keep that gap.
    out.long_header = text_at > kShortPageText;
    if (nav_at != 0) {
        // Both the Previous byte and the Next byte after it must lie inside the payload.
        if (nav_at + 1 >= payload.size()) return std::nullopt;
        out.prev = payload[nav_at] != 0;
        out.next = payload[nav_at + 1] != 0;
    }
    PacketReader reader = ReaderAt(payload, text_at);
    std::uint16_t length = 0;
    if (!ReadU16(reader, length) || !ReadText(reader, length, out.text)) return std::nullopt;
    bool fits = false;
    switch (form.body) {
        case Body::Menu:
            // Menu options carry the two extra bytes in 0x2F packets but not in 0x30 packets.
            fits = ReadMenu(reader, form.opcode == kNpcMenuPacket, out);
            break;
        case Body::WholeText:
            fits = RemainingBytes(reader) == 0;
            break;
        case Body::PageText:
            // Unlike a whole text, this form accepts bytes left over after the text.
            fits = payload.size() >= kPageTextMinimum;
            break;
        case Body::Input:
            fits = ReadInput(reader, out);
            break;
        case Body::Buy:
        case Body::Sell:
            fits = ReadMerchantList(ui, reader, form.body == Body::Buy, out.long_header, out);
            break;
    }
    if (!fits) return std::nullopt;
    return out;
}

// Called with a payload whose layout was accepted, so the length field at 15 or later in a short
// header, or at 53 or later in a long one, was already read. Both size tests below hold for such
// payloads.
void StorePortrait(UiState& ui, std::span<const std::uint8_t> payload, bool long_header) {
    if (!long_header) {
        ui.npc_portrait_is_character = false;
        if (payload.size() >= kShortPortraitSize) {
            ui.npc_portrait_kind = payload[6];
            ui.npc_portrait_look = ReadU16BE(payload, 8);
            ui.npc_portrait_colour = payload[10];
        }
        return;
    }
    // The sprite fields are cleared so that nothing of an earlier NPC's sprite stays behind; the
    // character flag alone makes IsNpcPortraitShown true.
    ui.npc_portrait_kind = 0;
    ui.npc_portrait_look = 0;
    ui.npc_portrait_colour = 0;
    ui.npc_portrait_is_character = true;
    if (payload.size() < kLongPortraitSize) return;
    NpcPortraitAppearance& look = ui.npc_portrait_appearance;
    const std::uint16_t armour = ReadU16BE(payload, 19);
    // 0xFFFF in the armour field means none is given there, and the look at offset 7 is used in
    // its place.
    look.armour = armour == kNoLook ? ReadU16BE(payload, 7) : armour;
    look.armour_colour = payload[21];
    look.face = payload[14];
    look.hair_colour = payload[16];
    look.state = payload[9];
    // The cast turns 0xFFFF into -1, the same value that the shield gets through its explicit test
    // below.
    look.weapon = static_cast<std::int16_t>(ReadU16BE(payload, 22));
    look.weapon_colour = payload[24];
    const std::uint16_t shield = ReadU16BE(payload, 25);
    look.shield = shield == kNoLook ? -1 : shield;
    look.shield_colour = payload[27];
}

// Takes the signed selection as it is stored: -1, no row selected, fails the first test, and the
// cast then compares without mixing signs.
bool IsNpcRowBelow(std::int64_t row, std::size_t count) {
    return row >= 0 && static_cast<std::uint64_t>(row) < count;
}

// Most significant byte first, the order in which the id was read from the packet: 0x01020304 goes
// out as 01 02 03 04.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The common end of the answer builders. There is one reply slot, so a new answer replaces one not
// yet taken. Builders finish the payload before calling, because it is made from fields of the
// dialog that closes here.
void QueueReply(UiState& ui, std::uint8_t opcode, std::vector<std::uint8_t> payload) {
    ui.npc_reply_kind = opcode;
    ui.npc_reply_payload = std::move(payload);
    ui.npc_reply_pending = true;
    CloseActiveDialog(ui);
}

// Kinds 10 and 11.
void AnswerMenuOrPage(UiState& ui, DialogCommand command) {
    const bool menu = ui.dialog_kind == DialogKind::NpcMenu;
    // Both flags are false for a 0x2F menu, which has no navigation bytes, so Previous and Next do
    // nothing there.
    if (command == C::Previous && !ui.npc_prev_enabled) return;
    if (command == C::Next && !ui.npc_next_enabled) return;
    const bool open_row = menu && command == C::Open;
    // Open without a row leaves the menu open and queues nothing. In a merchant list the same
    // command answers as Close does.
    if (open_row && !IsNpcRowBelow(ui.npc_selected_row, ui.npc_menu_rows.size())) return;
    const std::uint8_t action = command == C::Previous ? kPagePrevious
                                : command == C::Close  ? kPageClose
                                                       : kPageForward;
    // Rows go out counted from 1, with 0 for no row: the third row, index 2, is sent as 3.
    const std::uint64_t value = open_row ? static_cast<std::uint64_t>(ui.npc_selected_row) + 1 : 0;
    std::vector<std::uint8_t> out;
    if (ui.npc_dialog_has_nav) {
        // The answer to a page packet has a fixed size and carries no NPC id; bytes not set here
        // stay 0.
        out.assign(kPageAnswerSize, 0);
        out[0] = static_cast<std::uint8_t>(menu ? 2 : 1);
        out[8] = action;
        // One byte is enough: the menu's count is a byte, so the highest row sent is 255.
        out[10] = static_cast<std::uint8_t>(value);
        QueueReply(ui, kNpcPageAnswer, std::move(out));
        return;
    }
    // The answer to a 0x2F menu is seven bytes: 0 for Close or 1 for the other commands, the id,
    // and the row number in two bytes, high byte first.
    out.push_back(static_cast<std::uint8_t>(command == C::Close ? 0 : 1));
    PutU32(out, ui.npc_id);
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
    QueueReply(ui, kNpcMenuAnswer, std::move(out));
}

// Ok sends the typed text. Close, Previous and Cancel send the same message with an empty text, so
// the server gets an answer to its question either way; other commands leave the dialog open.
void AnswerInput(UiState& ui, DialogCommand command) {
    const bool ok = command == C::Ok;
    if (!ok && command != C::Close && command != C::Previous && command != C::Cancel) return;
    std::vector<std::uint8_t> out = {3, 3};
    PutU32(out, ui.npc_id);
    out.push_back(0);
    out.push_back(0);
    // The conditional yields a temporary string in both cases, and binding it to a const reference
    // keeps it alive until the function returns.
    const std::string& answer = ok ? ui.npc_input : std::string();
    out.push_back(static_cast<std::uint8_t>(answer.size()));
    out.insert(out.end(), answer.begin(), answer.end());
    QueueReply(ui, kNpcMenuAnswer, std::move(out));
}

void AnswerMerchant(UiState& ui, DialogCommand command) {
    if (command != C::Close && command != C::Open && command != C::Previous && command != C::Cancel) return;
    const bool buy = ui.dialog_kind == DialogKind::MerchantBuy;
    std::vector<std::uint8_t> out;
    // Open with no valid row falls through to the else branch and is sent as a plain close.
    if (command == C::Open && IsNpcRowBelow(ui.npc_selected_row, ui.merchant_rows.size())) {
        const MerchantRow& row = ui.merchant_rows[static_cast<std::size_t>(ui.npc_selected_row)];
        // The list keeps showing the slot's item as it came; the server may have put another there since.
        if (!buy && !IsSameItem(row.item, GetInventorySlot(ui, row.slot))) {
            // A row of a slot that was empty when the list came names no item that could have gone.
            AppendNoticeText(ui, row.item.used
                                     ? row.name + " tidak ada lagi di slot " + SlotLetter(row.slot) + ": tidak dijual."
                                     : "Slot " + SlotLetter(row.slot) + " sudah berisi barang lain: tidak dijual.");
            return;
        }
        // The form byte goes out twice, 2 2 for buying and 4 4 for selling, then the id and a
        // zero. A purchase is named by the item's name, a sale by its slot number.
        const auto form = static_cast<std::uint8_t>(buy ? 2 : 4);
        out = {form, form};
        PutU32(out, ui.npc_id);
        out.push_back(0);
        if (buy) {
            // The name's length is sent in one byte, so a longer name is cut to its first 255
            // bytes.
            const std::size_t length = std::min<std::size_t>(row.name.size(), 255);
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), row.name.begin(), row.name.begin() + static_cast<std::ptrdiff_t>(length));
        } else {
            out.push_back(row.slot);
        }
    } else {
        // The same seven bytes as Close in a 0x2F menu: 0, the id and two zeros.
        out.push_back(0);
        PutU32(out, ui.npc_id);
        out.push_back(0);
        out.push_back(0);
    }
    QueueReply(ui, kNpcMenuAnswer, std::move(out));
}

struct WrapSize {
    DialogKind kind;
    std::int32_t width;
};

// A dialog kind without a row here gets no wrapped lines from WrapNpcDialogText; the merchant
// kinds use BreakMerchantText.
constexpr WrapSize kWrapWidths[] = {{DialogKind::NpcMenu, kNpcMenuTextWidth},
                                    {DialogKind::NpcText, kNpcPageTextWidth},
                                    {DialogKind::NpcInput, kNpcQuestionTextWidth}};

// Five strips that touch from top to bottom (29, 36, 44, 86, 94, ending at 101) and approximate a
// rounded opening, widest in the middle.
constexpr std::array<SDL_Rect, 5> kPortraitWindow = {
    {{32, 29, 38, 7}, {25, 36, 52, 8}, {20, 44, 64, 42}, {25, 86, 52, 8}, {32, 94, 38, 7}}};
// The last strip is 35 high instead of 7, so this opening ends at 129 instead of 101.
constexpr std::array<SDL_Rect, 5> kMerchantPortraitWindow = {
    {{32, 29, 38, 7}, {25, 36, 52, 8}, {20, 44, 64, 42}, {25, 86, 52, 8}, {32, 94, 38, 35}}};
// Unlike the portrait strips, the two look boxes are positions in the whole frame and are used
// without an offset.
constexpr SDL_Rect kEquipmentsLookBox{546, 98, 96, 106};
constexpr SDL_Rect kProfileLookBox{567, 54, 54, 52};
constexpr std::size_t kMerchantTextLines = 4;

}  // namespace

bool ApplyNpcDialogPacket(UiState& ui, std::uint8_t opcode, std::span<const std::uint8_t> payload) {
    // Cleared before the first return, so the flag speaks of this packet alone.
    ui.npc_question_repeated = false;
    if ((opcode != kNpcMenuPacket && opcode != kNpcPagePacket) || payload.size() < kSmallestPayload) return false;
    // The same bytes again while the question is open: nothing is parsed or reopened, so the typed
    // answer and the caret stay.
    if (opcode == kNpcMenuPacket && ui.dialog_kind == DialogKind::NpcInput &&
        std::equal(payload.begin(), payload.end(), ui.npc_last_packet.begin(), ui.npc_last_packet.end())) {
        ui.npc_question_repeated = true;
        return true;
    }
    const NpcForm* form = FindForm(opcode, payload[0], payload[1]);
    if (form == nullptr) return false;
    const std::size_t short_text = opcode == kNpcMenuPacket ? kShortText : kShortPageText;
    // The short layout wins if it fits. The long one is parsed from scratch into a fresh result,
    // so nothing of the failed attempt remains.
    std::optional<ParsedDialog> parsed = ParseLayout(ui, *form, payload, short_text, form->short_nav);
    if (!parsed && form->long_text != 0) parsed = ParseLayout(ui, *form, payload, form->long_text, form->long_nav);
    if (!parsed) return false;
    const std::uint32_t id = ReadU32BE(payload, kIdOffset);

    // The same question in different bytes, for example with another portrait: NPC, text and
    // second text are equal. The new bytes are remembered so that the next identical copy is
    // caught by the quick comparison above.
    if (form->body == Body::Input && ui.dialog_kind == DialogKind::NpcInput && !ui.npc_dialog_has_nav &&
        id == ui.npc_id && parsed->text == ui.npc_dialog_text && parsed->second_text == ui.npc_input_default) {
        ui.npc_last_packet.assign(payload.begin(), payload.end());
        ui.npc_question_repeated = true;
        return true;
    }

    const bool input = form->body == Body::Input;
    // From here on state is changed, and no step below can refuse the packet any more.
    OpenServerDialog(ui, form->kind, input ? -1 : 0);
    ui.npc_id = id;
    StorePortrait(ui, payload, parsed->long_header);
    ui.npc_dialog_has_nav = opcode == kNpcPagePacket;
    ui.npc_dialog_is_menu = form->body == Body::Menu;
    ui.npc_input_default = std::move(parsed->second_text);
    if (input) {
        // Kept for questions alone, because the repeat test applies to them; other dialogs clear
        // it.
        ui.npc_last_packet.assign(payload.begin(), payload.end());
    } else {
        ui.npc_last_packet.clear();
    }
    ui.npc_input.clear();
    // The answer text was just emptied, so caret, selection and scroll positions from an earlier
    // line must go back to its start.
    if (input) {
        ui.input_caret = 0;
        ui.input_anchor = 0;
        ui.input_cursor = 0;
        ui.input_drag_selecting = false;
        ui.npc_input_scroll = 0;
    }
    ui.npc_dialog_text = std::move(parsed->text);
    ui.npc_menu_rows = std::move(parsed->options);
    // Merchant names are copied into the menu rows as well, which lets ConfirmNpcMenuSelection
    // check one list for menus and merchants. This must run before the rows are moved out on the
    // next line.
    for (const MerchantRow& row : parsed->rows) ui.npc_menu_rows.push_back(row.name);
    ui.merchant_rows = std::move(parsed->rows);
    ui.npc_list_top = 0;
    ui.npc_thumb_drag = false;
    ui.npc_selected_row = -1;
    ui.npc_prev_enabled = parsed->prev;
    ui.npc_next_enabled = parsed->next;
    // An answer still waiting from the dialog before is not handed out after a new one has opened.
    ui.npc_reply_pending = false;

    if (ui.npc_next_enabled) {
        const std::int64_t next = FindDialogButton(form->kind, C::Next);
        // A negative result means that the kind has no Next button; the focus set on opening then
        // stays.
        if (next >= 0) ui.editor_button_focus = next;
    }
    return true;
}

void RunNpcDialogCommand(UiState& ui, DialogCommand command) {
    switch (ui.dialog_kind) {
        case DialogKind::NpcMenu:
        case DialogKind::NpcText:
            AnswerMenuOrPage(ui, command);
            return;
        case DialogKind::NpcInput:
            AnswerInput(ui, command);
            return;
        case DialogKind::MerchantBuy:
        case DialogKind::MerchantSell:
            AnswerMerchant(ui, command);
            return;
        default:
            return;
    }
}

bool TakeNpcDialogReply(UiState& ui, std::uint8_t& opcode, std::vector<std::uint8_t>& payload) {
    if (!ui.npc_reply_pending) return false;
    opcode = ui.npc_reply_kind;
    payload = std::move(ui.npc_reply_payload);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    ui.npc_reply_payload.clear();
    ui.npc_reply_pending = false;
    return true;
}

// Runs Open through the dialog framework, so a double click meets the same checks as the button.
// True says that the command ran, not that an answer was queued: AnswerMerchant may still refuse
// the sale.
bool ConfirmNpcMenuSelection(UiState& ui) {
    const DialogKind kind = ui.dialog_kind;
    if (kind != DialogKind::NpcMenu && kind != DialogKind::MerchantBuy && kind != DialogKind::MerchantSell) {
        return false;
    }
    if (!IsNpcRowBelow(ui.npc_selected_row, ui.npc_menu_rows.size())) return false;
    RunDialogCommand(ui, C::Open);
    return true;
}

void CancelNpcDialog(UiState& ui) {
    if (IsDialogKindIn(ui.dialog_kind, DialogKind::NpcMenu, DialogKind::MerchantSell)) RunDialogCommand(ui, C::Close);
}

const std::string& GetSelectedMerchantItemDetail(const UiState& ui) {
    // Static, because the function returns a reference and a local string would be gone. A
    // reference to a real row holds until the merchant rows change.
    static const std::string kNone;
    if (ui.dialog_kind != DialogKind::MerchantBuy || !IsNpcRowBelow(ui.npc_selected_row, ui.merchant_rows.size())) {
        return kNone;
    }
    return ui.merchant_rows[static_cast<std::size_t>(ui.npc_selected_row)].detail;
}

std::vector<std::string> WrapNpcDialogText(const UiState& ui, std::size_t max_lines) {
    std::vector<std::string> lines;
    for (const WrapSize& size : kWrapWidths) {
        if (size.kind != ui.dialog_kind) continue;
        ByteWrapRules rules;
        rules.cr_ends_line = true;
        rules.keep_last_line = false;
        rules.max_lines = max_lines;
        WrapBytes(ui, ui.npc_dialog_text, size.width, rules, lines);
    }
    return lines;
}

// Fills lines byte by byte without looking for spaces. With width 10 and bytes 4 wide, two fit (8)
// and the third would make 12, so it starts the next line.
std::vector<std::string> BreakMerchantText(const UiState& ui, std::string_view text, std::int32_t width) {
    const std::array<std::int64_t, 256> widths = BitmapByteWidths(ui);
    std::vector<std::string> lines;
    std::string line;
    std::int64_t line_width = 0;
    for (const char byte : text) {
        if (byte == '\r') continue;
        // The cast matters where char is signed: a byte of 0x80 or above would otherwise become a
        // negative index.
        const std::int64_t byte_width = byte == '\n' ? 0 : widths[static_cast<unsigned char>(byte)];
        // The test for an empty line puts a byte wider than `width` on a line by itself instead of
        // pushing an empty line before it.
        if (byte == '\n' || (!line.empty() && line_width + byte_width > width)) {
            lines.push_back(std::move(line));
            line.clear();
            line_width = 0;
            // Text after the fourth line is dropped; blank lines made by LF count towards the
            // four.
            if (lines.size() == kMerchantTextLines) return lines;
            if (byte == '\n') continue;
        }
        line.push_back(byte);
        line_width += byte_width;
    }
    // A text that ends in LF gets no blank line at its end.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

bool IsNpcPortraitShown(const UiState& ui) {
    return ui.npc_portrait_is_character || (ui.npc_portrait_kind != 0 && ui.npc_portrait_look != 0);
}

std::span<const SDL_Rect> GetPortraitWindow(DialogKind kind) {
    if (kind == DialogKind::MerchantBuy || kind == DialogKind::MerchantSell) return kMerchantPortraitWindow;
    return kPortraitWindow;
}

std::vector<SDL_Rect> GetPortraitWindowRects(const UiState& ui) {
    std::vector<SDL_Rect> rects;
    // A `veil_end` of 0 means that no veil is set; otherwise it lasts until the clock reaches that
    // tick.
    if ((ui.veil_end != 0 && GetUiTicks() < ui.veil_end) || ui.reconnect_prompt_open) return rects;
    if (IsDialogKindIn(ui.dialog_kind, DialogKind::NpcMenu, DialogKind::MerchantSell)) {
        // With a sprite portrait the result is empty, and the return also keeps the side panel's
        // look boxes out while an NPC dialog is open.
        if (!ui.npc_portrait_is_character) return rects;
        const SDL_Rect dialog = GetDialogRect(ui);
        for (const SDL_Rect& part : GetPortraitWindow(ui.dialog_kind)) {
            rects.push_back({dialog.x + part.x, dialog.y + part.y, part.w, part.h});
        }
        return rects;
    }
    if (ui.dialog_kind != DialogKind::None || ui.market_open || ui.minimap_full_map || ui.item_tooltip_open) {
        return rects;
    }
    // The panel has one mode at a time, so at most one of the two boxes is added.
    if (ui.side_panel_mode == SidePanelMode::Equipments) rects.push_back(kEquipmentsLookBox);
    if (ui.side_panel_mode == SidePanelMode::Profile) rects.push_back(kProfileLookBox);
    return rects;
}

namespace {

bool InstallNpcDialogHooks() {
    DialogKindHooks hooks;
    hooks.run = RunNpcDialogCommand;
    InstallDialogKindHooks(DialogKind::NpcMenu, DialogKind::MerchantSell, hooks);
    // The answer dialog's opaque parts depend on its portrait.
    hooks.occluder = [](const UiState& ui) { return IsNpcPortraitShown(ui) ? "DLGMSG5" : "DLGMSG51"; };
    // `hooks` still carries `run`, so the question dialog is installed with its commands as well
    // as the occluder. This must follow the installation for the whole range, which includes this
    // kind without an occluder.
    InstallDialogKindHooks(DialogKind::NpcInput, DialogKind::NpcInput, hooks);
    return true;
}

}  // namespace

// Installed before main; client/ui/CMakeLists.txt names the flag so that every program linking the interface
// library links this file too.
extern "C" const bool tavri_npc_dialog_hooks = InstallNpcDialogHooks();
