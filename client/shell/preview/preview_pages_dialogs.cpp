// Preview pages of the game screen's dialogs: the exchange, popup and paper texts, NPC menus, messages, inputs and
// merchant lists, the option dialogs and prompts, the minimap and the world map, and the user list. Dialog content
// comes from sample server packets, as in play; presses land relative to the open dialog's rectangle.
#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "client/render/world/minimap_window.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/session/connection/payload_io.h"
#include "client/session/world/entity_model.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/preview/sample_packets.h"
#include "client/shell/preview/sample_page_data.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A press and release at (dx, dy) from the open dialog's corner: the button there runs its command.
void PressInDialogPage(UiState& ui, std::int32_t dx, std::int32_t dy) {
    // The corner is read once and used for both events, so the release lands on the pressed point
    // even if the press changes the dialog. With the corner at (100, 50), an offset of (56, 286)
    // gives (156, 336).
    const SDL_Rect rect = GetDialogRect(ui);
    PressDialogButton(ui, rect.x + dx, rect.y + dy);
    ReleaseDialogButton(ui, rect.x + dx, rect.y + dy);
}

// Grabs the open dialog's title strip 30 pixels right and 5 down from its corner and lets it go at (x, y).
void DragDialogTo(UiState& ui, std::int32_t x, std::int32_t y) {
    // Unlike the offsets of PressInDialogPage, x and y go to DragDialog as they are: they are a
    // pointer position, not a distance from the corner. The dialog must already be open.
    const SDL_Rect rect = GetDialogRect(ui);
    BeginDialogDrag(ui, rect.x + 30, rect.y + 5);
    DragDialog(ui, x, y);
    EndDialogDrag(ui);
}

// Sends the payload through the page's session as a packet from the server, so the dialog opens by
// the same path as in play. A failure is left in page.error.
void Feed(PreviewPage& page, std::uint8_t opcode, const Bytes& payload) {
    ApplySamplePacket(page.session, opcode, payload, page.error);
}

// An empty text adds nothing at all, not even a length, so a payload without text ends after its
// head bytes.
Bytes Concat(std::initializer_list<std::uint8_t> head, std::string_view short_text = {}) {
    Bytes payload(head);
    if (!short_text.empty()) AppendPreviewShortText(payload, short_text);
    return payload;
}

// The 15 fixed bytes of an NPC dialog packet (form, variant, the NPC id 0x12345678, the portrait bytes), the
// text behind its 16-bit length.
Bytes NpcDialog(const std::array<std::uint8_t, 15>& header, std::string_view text) {
    // What follows the text depends on the form, so each caller appends its own tail: rows for a
    // menu, entries for a merchant, slots for a sale.
    Bytes payload(header.begin(), header.end());
    AppendPreviewLongText(payload, text);
    return payload;
}

const std::string kExchangePartner = std::string(kSampleUserListNames[2]) + " (Warrior)";

constexpr std::string_view kRaidStatus =
    "Status Area Raid: TERSEDIA (KOSONG)\nBoss: Raja Kelelawar\nPemain di area: 0\nWaktu tunggu: 00:00\n"
    "Hadiah: Peti Emas\nMasuk lewat NPC Penjaga Raid\nSyarat: Level 50";
// Stops the build when an edit changes the length of the text. The adjoining literals join with
// nothing between them, so each line break has to be written as \n.
static_assert(kRaidStatus.size() == 158);

constexpr std::string_view kCharacterStatus =
    "Character Status:\nNama: Tavri\nKelas: Warrior   Level: 99\nNation: Arunika   Totem: Naga Biru\n"
    "HP: 12850/12850   MP: 3420/3420\nSTR: 250   DEX: 180   INT: 45   WIS: 60   CON: 210\n"
    "Serangan: 1850-2240   Pertahanan: 1320\nAkurasi: 96%   Menghindar: 18%\nBerat: 412/900\n"
    "Pengalaman: 87.25%\nGelar: Penjaga Gerbang Utara\nClan: Ksatria Fajar\nLegenda: 8 catat\n"
    "Poin PK: 0   Poin Kehormatan: 1540\nStatus: Normal\nRegen HP: 42/detik   Regen MP: 12/detik\n"
    "Resistensi: Api 10  Air 10\nTerakhir masuk: 27/09/2026";
// 488 bytes don't fit a one-byte length, which ends at 255, so this text needs the 16-bit length
// that AppendPreviewLongText writes.
static_assert(kCharacterStatus.size() == 488);

constexpr std::array<std::uint8_t, 15> kMenuHeader = {0, 1, 18, 52, 86, 120, 1, 1, 128, 0, 0, 0, 0, 0, 0};

// The order matters, because NpcMenu numbers the rows by position: "GM Menu" is 1 and "Pergi" is
// 14. The array size has to match the number of rows.
constexpr std::array<std::string_view, 14> kScriptMenuRows = {"GM Menu",       "Wiki Tavri",
                                                              "Quest Tracker", "Quest Future",
                                                              "Toggles",       "Character Stats",
                                                              "AFK Message",   "Check Equipment Stats",
                                                              "Gelar",         "Keahlian",
                                                              "Peringkat",     "Waktu Spawn Boss",
                                                              "Hapus Item",    "Pergi"};
constexpr std::array<std::string_view, 7> kSalonRows = {"Merubah Rambut",     "Model Rambut Baru", "Wajah Baru",
                                                        "Warnai Rambut",      "Warnai Baju",       "Warnai Skin Armor",
                                                        "Warnai Skin Senjata"};

// Behind the header and text come a one-byte row count, so at most 255 rows, and then each row's
// label with its 16-bit number. The numbers start at 1, not 0. The template lets menus of
// different lengths share this code.
template <std::size_t N>
Bytes NpcMenu(std::string_view text, const std::array<std::string_view, N>& rows) {
    Bytes payload = NpcDialog(kMenuHeader, text);
    payload.push_back(static_cast<std::uint8_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        AppendPreviewShortText(payload, rows[i]);
        AppendBe16(payload, static_cast<std::uint16_t>(i + 1));
    }
    return payload;
}

// Moves one row per call, so the list goes through each row on the way, as it does with repeated
// key presses.
void MoveList(UiState& ui, std::int32_t direction, int times) {
    for (int i = 0; i < times; ++i) MoveListSelection(ui, direction);
}

Bytes MerchantPacket() {
    constexpr std::string_view kText = "Barang apa yang ingin kamu simpan?";
    Bytes payload = NpcDialog({4, 2, 18, 52, 86, 120, 1, 1, 0, 128, 0, 0, 0, 0, 0}, kText);
    // The length of the text, 34 here, is repeated as a single byte, so the text must stay below
    // 256 bytes. A zero byte and a 16-bit entry count follow.
    payload.push_back(static_cast<std::uint8_t>(kText.size()));
    payload.push_back(0);
    AppendBe16(payload, static_cast<std::uint16_t>(kSampleShopEntries.size()));
    for (const SampleShopEntry& entry : kSampleShopEntries) {
        AppendSampleShopEntry(payload, entry.icon, entry.price, entry.name, entry.description);
    }
    return payload;
}

// One row of the world map packet. WorldMapPacket writes the fields one by one in this order, so
// padding in the struct never reaches the payload; map takes 32 bits, the other numbers 16.
struct WorldMapPlace {
    std::uint16_t x;
    std::uint16_t y;
    std::string_view name;
    std::uint32_t map;
    std::uint16_t first;
    std::uint16_t second;
};

// The packet is the map's short name, a one-byte place count, a zero byte, the places and a
// closing zero byte. The counts come from the array's size, so a place can be added by changing
// the table and its declared length.
Bytes WorldMapPacket() {
    const std::array<WorldMapPlace, 7> places = {{
        {705, 215, kSampleTownNames[0], 1065, 8, 2},
        {824, 58, "Kutub Utara", 1013, 9, 8},
        {680, 300, kSampleTownNames[1], 1011, 18, 14},
        {498, 135, "Mistik Tavri", 3001, 29, 3},
        {448, 202, kSampleCampName, 3800, 31, 3},
        {495, 400, kNationNames[0], 2500, 13, 2},
        {790, 350, kSampleProvinceName, 114, 13, 2},
    }};
    Bytes payload;
    AppendPreviewShortText(payload, "wm");
    payload.push_back(static_cast<std::uint8_t>(places.size()));
    payload.push_back(0);
    for (const WorldMapPlace& place : places) {
        AppendBe16(payload, place.x);
        AppendBe16(payload, place.y);
        AppendPreviewShortText(payload, place.name);
        AppendBe32(payload, place.map);
        AppendBe16(payload, place.first);
        AppendBe16(payload, place.second);
        // Each place ends with a list of all the place numbers, its own included. With seven
        // places that is a count of 7 and the numbers 0 to 6, or 2 + 7 * 2 = 16 bytes.
        AppendBe16(payload, static_cast<std::uint16_t>(places.size()));
        for (std::uint16_t i = 0; i < places.size(); ++i) AppendBe16(payload, i);
    }
    payload.push_back(0);
    return payload;
}

// 0x36 with 58 players: 54 in the four class columns and four more with filter 1. The font page fills the
// columns with a cycle of names of every width, the demo page with numbered town names.
Bytes UserListPacket(bool font_page) {
    // The player count 58 appears twice as a 16-bit number. It isn't derived from the rows, so a
    // change to kClassCounts or to the extra rows below has to be made here too: 7 + 13 + 19 + 15
    // + 4 = 58.
    Bytes payload = {0, 58, 0, 58, 1};
    const std::array<std::string_view, 8> font_names = {kSampleUserListNames[0],
                                                        kSampleUserListNames[1],
                                                        kSampleUserListNames[2],
                                                        kSampleUserListNames[3],
                                                        kSampleUserListNames[4],
                                                        kSampleUserListNames[5],
                                                        "Tavri",
                                                        "WWWWWWWWWWWW"};
    constexpr std::array<std::uint8_t, 4> kClassCounts = {7, 13, 19, 15};
    // Runs on across the columns instead of starting again in each one, so the name cycle
    // continues from column to column and the numbered names stay unique.
    std::size_t index = 0;
    for (std::uint8_t column = 1; column <= kClassCounts.size(); ++column) {
        for (std::uint8_t r = 0; r < kClassCounts[column - 1]; ++r, ++index) {
            // On the font page, index 9 takes name 9 % 8 = 1. On the demo page, index 0 is "Tavri"
            // and the other rows get the town name followed by 1 to 53.
            std::string name = font_page    ? std::string(font_names[index % font_names.size()])
                               : index == 0 ? std::string("Tavri")
                                            : std::string(kSampleTownNames[2]) + std::to_string(index);
            // The last two numbers cycle with the row: rows 0 to 3 give 0 and 1, 1 and 2, 2 and 3,
            // 3 and 4, and row 4 starts again.
            AppendSampleUserListRow(payload, column, 2, static_cast<std::uint8_t>(r % 4),
                                    static_cast<std::uint8_t>(r % 4 + 1), name);
        }
    }
    // These rows go into columns 1 and 3 and are written after the others, so the packet isn't
    // sorted by column.
    AppendSampleUserListRow(payload, 1, 1, 0, 1, "Z");
    AppendSampleUserListRow(payload, 1, 1, 1, 3, kSampleUserListNames[6]);
    AppendSampleUserListRow(payload, 3, 1, 2, 4, kSampleUserListNames[7]);
    AppendSampleUserListRow(payload, 3, 1, 3, 1, kSampleUserListNames[8]);
    return payload;
}

}  // namespace

// The first byte of each 0x42 payload selects the step: 0 opens the exchange, 1 asks for an
// amount, 2 puts up an item, 4 cancels and 5 confirms. The inventory is filled first so that the
// picker has items to offer.
bool SetUpExchangePage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    SetInventorySlot(ui, 1, 4, 0, "Mandau Kayu", 10, 1, "");
    SetInventorySlot(ui, 2, 1, 0, "Naskah Kuning (162)", 162, 0, "");
    SetInventorySlot(ui, 3, 5, 0, "Sky Chainmail", 1, 1, "");
    Bytes open = {0};
    AppendBe32(open, 4099);
    AppendPreviewShortText(open, kExchangePartner);
    AppendBe16(open, 99);
    Feed(page, 0x42, open);
    if (name == "exchange" || name == "exchangewaiting") {
        Feed(page, 0x42, Concat({2, 0, 1, 0, 4, 0}, "Mandau Kayu (100%)"));
        if (name == "exchangewaiting") {
            PressInDialogPage(ui, 56, 286);
            // The OK went to the server, which answers with the confirmation.
            std::uint8_t kind = 0;
            std::uint32_t partner = 0;
            std::uint8_t slot = 0;
            std::uint32_t amount = 0;
            // Takes out the actions that the press queued until none is left. The outputs are
            // dropped and the body is empty on purpose, since the answer is fed by hand below.
            while (TakeExchangeAction(ui, kind, partner, slot, amount)) {
            }
            Feed(page, 0x42, Concat({5, 1}, "Waiting for other player."));
        }
    } else if (name == "exchangecancel") {
        Feed(page, 0x42, Concat({4, 0}, "Exchange cancelled."));
    } else {  // exchangepicker, exchangeamount
        // The press opens the picker, which is all that the first of these pages needs. For the
        // other, the packet then asks for an amount, and the typed "10" goes into that prompt, so
        // the order can't change.
        PressInDialogPage(ui, 225, 280);
        if (name == "exchangeamount") {
            Feed(page, 0x42, {1, 1});
            HandleTypedText(ui, "10");
        }
    }
    return true;
}

// The popup text is opened in the UI directly, while the paper goes through its packet handler as
// bytes. Neither passes through page.session.
bool SetUpPopupPage(PreviewPage& page) {
    if (page.name == "popup") {
        OpenPopupText(page.ui, std::string(kRaidStatus));
        return true;
    }
    Bytes payload = {0, 20, 24, 0};
    AppendPreviewLongText(payload, kCharacterStatus);
    ApplyPaperPopupPacket(page.ui, payload);
    return true;
}

bool SetUpNpcMenuPage(PreviewPage& page) {
    if (page.name == "salon-new") {
        Feed(page, 0x2F, NpcMenu("Halo, apa yang bisa aku bantu?", kSalonRows));
    } else {
        Feed(page, 0x2F, NpcMenu("Selamat datang. Apa yang ingin kamu lakukan?", kScriptMenuRows));
    }
    // Both menus have more than three rows, so three steps down stay inside the list.
    MoveList(page.ui, 1, 3);
    return true;
}

bool SetUpNpcMessagePage(PreviewPage& page) {
    const bool legend = page.name.starts_with("dialog-legend-");
    if (legend) {
        // The status and the Legends panel are set before the dialog arrives, so the dialog opens
        // over a panel that is already filled.
        ApplyPreviewOwnStatus(page, kSampleGroupText, 1);
        SetSidePanelMode(page.ui, SidePanelMode::Legends);
    }
    // The first 15 bytes are the same as kMenuHeader, but this packet has six more before its
    // text, so NpcDialog can't build it.
    Bytes payload = {0, 1, 18, 52, 86, 120, 1, 1, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    AppendPreviewLongText(payload, "Selamat datang di kerajaan.\nPilih MAJU untuk melanjutkan.");
    Feed(page, 0x30, payload);
    // Needs the dialog that the packet has just opened. Both legend positions share the height 105
    // and differ only in x.
    if (legend) DragDialogTo(page.ui, page.name == "dialog-legend-right" ? 405 : 230, 105);
    return true;
}

bool SetUpNpcInputPage(PreviewPage& page) {
    const bool email = page.name == "scriptinput-email";
    std::array<std::uint8_t, 15> header = {3, 3, 18, 52, 86, 120, 1, 1, 128, 0, 0, 1, 1, 128, 0};
    // The e-mail page clears these portrait bytes and leaves the form, variant and NPC id as they
    // are.
    if (email) header[6] = header[8] = header[12] = header[13] = 0;
    Bytes payload =
        NpcDialog(header, email ? "[Email]\n\nMasukkan alamat emailmu:" : "Masukkan Nick / Nama Player target:");
    payload.insert(payload.end(), {0, 0, 76});
    Feed(page, 0x2F, payload);
    // The e-mail page keeps its field empty; the other one shows a name already typed.
    if (!email) HandleTypedText(page.ui, "Tavri");
    return true;
}

bool SetUpBankPage(PreviewPage& page) {
    const std::string_view name = page.name;
    // Looks for a word anywhere in the page name, so the words combine freely: a name with
    // "legacy", "250" and "last" gets all three effects.
    const auto has = [&](std::string_view word) { return name.find(word) != std::string_view::npos; };
    const bool legacy = has("legacy");
    // "250" is tested before "70", and a name with neither gets 60 items.
    const std::uint32_t total = has("250") ? 250 : has("70") ? 70 : 60;
    // Finds the first item of the last block of 50. For 250 it is 249 / 50 * 50 + 1 = 201, and for
    // 70 it is 51. The - 1 matters at exact multiples: without it 250 would give 251, past the
    // end.
    const std::uint32_t first = legacy && has("last") ? ((total - 1) / 50) * 50 + 1 : 1;
    // A legacy page holds at most 50 items: from 201 of 250 that is 50, from 51 of 70 it is 20.
    // The other pages send the whole list at once.
    const std::uint32_t count = legacy ? std::min<std::uint32_t>(total - first + 1, 50) : total;
    const std::string title = std::string(legacy ? "Simulasi daftar client asli" : "Bank Classic") + " - total " +
                              std::to_string(total) + "\nDaftar " + std::to_string(first) + "-" +
                              std::to_string(first + count - 1);
    Bytes payload = NpcDialog({4, 2, 0, 0, 0, 123, 1, 0, 0, 0, 0, 0, 0, 0, 0}, title);
    payload.insert(payload.end(), {0, 0});
    AppendBe16(payload, static_cast<std::uint16_t>(count));
    // The item number goes into both the 32-bit field and the name, so each row shows which item
    // it is even when the list starts at 51 or 201.
    for (std::uint32_t n = first; n < first + count; ++n) {
        AppendBe16(payload, 0xC001);
        payload.push_back(0);
        AppendBe32(payload, n);
        AppendPreviewShortText(payload, "Bank Item " + std::to_string(n));
        payload.push_back(0);
    }
    Feed(page, 0x2F, payload);
    MoveListSelection(page.ui, has("last") ? -1 : 1);
    return true;
}

bool SetUpMerchantPage(PreviewPage& page) {
    Feed(page, 0x2F, MerchantPacket());
    MoveListSelection(page.ui, 1);
    // Together with the step above, this makes three steps down.
    if (page.name == "scriptbuy-description-next") MoveList(page.ui, 1, 2);
    // Feeds the same packet again once a row has been selected, so the page shows the dialog after
    // it has been replaced.
    if (page.name == "scriptbuy-description-clear") Feed(page, 0x2F, MerchantPacket());
    return true;
}

bool SetUpSellPage(PreviewPage& page) {
    const std::array<std::string_view, 14> names = {"Naskah Kuning (73)", "Cincin Nikah",  "Pedang Besi",
                                                    "Pedang Hantu",       "White Tutu",    kSampleShopEntries[7].name,
                                                    "Buah Langit",        "Tavri IV",      "Baju Doluk",
                                                    "Tiket Jepang (VIP)", "Sarah Peasant", "Lucky Chainmail",
                                                    "Tavri II",           "Batu Amber"};
    // The slots are filled first because the packet below names its items only by slot number.
    // Slots count from 1, hence names[slot - 1], and the icon number is the slot plus one.
    for (std::uint8_t slot = 1; slot <= names.size(); ++slot) {
        SetInventorySlot(page.ui, slot, static_cast<std::uint16_t>(slot + 1), 0, std::string(names[slot - 1]), 1, 0,
                         "");
    }
    constexpr std::string_view kText = "Deposit untuk Z. Apa yang ingin kamu titipkan?\n\nTotal: (1/50)";
    Bytes payload = NpcDialog({5, 4, 18, 52, 86, 120, 1, 1, 0, 128, 0, 0, 0, 0, 0}, kText);
    payload.push_back(static_cast<std::uint8_t>(kText.size()));
    payload.push_back(0);
    // The item count is a single byte here, unlike the 16-bit count in MerchantPacket. The slot
    // numbers 1 to 14 follow, one byte each.
    payload.push_back(static_cast<std::uint8_t>(names.size()));
    for (std::uint8_t slot = 1; slot <= names.size(); ++slot) payload.push_back(slot);
    Feed(page, 0x2F, payload);
    MoveListSelection(page.ui, 1);
    return true;
}

// Each name triggers one action. A name that matches none leaves the UI as it was and still
// returns true.
bool SetUpOptionDialogPage(PreviewPage& page) {
    UiState& ui = page.ui;
    const std::string_view name = page.name;
    if (name == "soundoptions") OpenSoundDialog(ui);
    if (name == "options") OpenOptionsDialog(ui);
    if (name == "custom-options") OpenExtraOptionsDialog(ui);
    if (name == "macrowords") OpenMacroDialog(ui, true);
    if (name == "logout") BeginQuitPrompt(ui);
    if (name == "disconnect") OpenReconnectPrompt(ui);
    if (name == "world-entry") StartServerTransfer(ui);
    if (name == "refreshoverlay") StartRefreshVeil(ui);
    if (name == "mail-unread-hud") SetMailFlags(ui, 0x10);
    // 0x11 is the 0x10 of the unread page with the bit 0x01 added.
    if (name == "mail-parcel-hud") SetMailFlags(ui, 0x11);
    return true;
}

bool SetUpMinimapPage(PreviewPage& page) {
    // The warps are set before the minimap opens. The toggle below opens it only if it was closed,
    // so this page expects to start without one.
    SetWarpList(page.world, {{28, 29, 272, 14, 12, std::string(kSampleTownNames[0])},
                             {38, 35, 273, 7, 8, std::string(kSampleTownNames[1])}});
    ToggleMinimap(page.ui);
    // The hover page clicks at 170 first and then, like the other pages except "minimap", at 190.
    // Its pointer is set last, so that it applies to the layout the clicks leave behind.
    if (page.name == "minimapfull-hover") HandleMinimapClick(page.ui, 170, 30);
    if (page.name != "minimap") HandleMinimapClick(page.ui, 190, 30);
    if (page.name == "minimapfull-hover") SetMinimapPointer(page.ui, 315, 232);
    return true;
}

bool SetUpWorldMapPage(PreviewPage& page) {
    Feed(page, 0x2E, WorldMapPacket());
    if (page.name == "worldmapmove") {
        MoveWorldMapSelection(page.ui, -1, 0);
        // Blocks the set-up for 400 ms so that the move has run on by the time the page is drawn.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    return true;
}

bool SetUpUserListPage(PreviewPage& page) {
    // "userlist" opens the dialog with no packet applied. The other pages apply theirs before the
    // dialog opens, and only the exact font page name selects the names of varying width.
    if (page.name != "userlist") ApplyUserListPacket(page.ui, UserListPacket(page.name == "userlist-font-hd"));
    OpenUserListDialog(page.ui);
    return true;
}
