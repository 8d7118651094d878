/*
 * Turns fixed tables and literal values into the byte payloads of the test character. Fields are
 * appended in wire order, integers in big-endian form, and no builder writes the packet's own
 * number, so the sender has to supply it. The tables are function statics, filled on first use and
 * then shared by reference, so the item packets and the item-detail answers draw on the same data.
 */
#include "tools/test-server/character_packets.h"

#include "client/session/connection/payload_io.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Together 0x70. The bits announce which blocks follow, so they must agree with what the status
// builder writes.
constexpr std::uint8_t kStatusBlocks = 0x40 | 0x20 | 0x10;  // attributes, vita and magic, EXP and gold
constexpr std::uint8_t kMailAndParcel = 0x11;
// Bits 1 and 7 give 0x82, which still fits the single trailer byte it is cast to.
constexpr std::uint32_t kInviteAndExchangeButtons = (1u << 1) | (1u << 7);

void AppendText(Bytes& bytes, const std::string& text) {
    AppendShortString(bytes, text);
}

void AppendLegend(Bytes& bytes, std::uint8_t symbol, std::uint8_t colour, const std::string& text) {
    bytes.push_back(symbol);
    bytes.push_back(colour);
    AppendText(bytes, text);
}

// Writes three bytes per look and no count, so the number of pairs is part of the packet's layout.
// Both callers pass five and fill places without a look with {0, 0}.
void AppendLooks(Bytes& bytes, const std::vector<std::pair<std::uint16_t, std::uint8_t>>& looks) {
    for (const auto& [look, colour] : looks) {
        AppendBe16(bytes, look);
        bytes.push_back(colour);
    }
}

}  // namespace

// Slots 17 to 51 are left out, so asking for one of them gives the empty-slot answer. The icon
// 0xC48B needs all 16 bits and would turn negative if read as signed.
const std::vector<TestItem>& TestItems() {
    static const std::vector<TestItem> items = {
        {1, 101, 0, "Ramuan Merah", "Memulihkan 500 vita.", 10},
        {2, 102, 0, "Pedang Kayu", "", 1},
        {3, 103, 2, "Perisai Bambu", "", 1},
        {4, 104, 5, "Jubah Pengembara", "Jubah tebal untuk perjalanan jauh.", 1},
        {5, 105, 0, "Cincin Perak", "", 1},
        {6, 106, 0, "Roti Gandum", "", 3},
        {7, 107, 9, "Tombak Naga Langit Merah Menyala (Langka)", "Tombak yang ditempa di kawah gunung.", 1},
        {8, 0xC48B, 0, "Kapak Besi", "", 1},
        {9, 109, 0, "Anak Panah", "", 40},
        {10, 110, 0, "Busur Panjang", "", 1},
        {11, 111, 4, "Kalung Mutiara", "", 1},
        {12, 112, 0, "Sepatu Kulit", "", 1},
        {13, 113, 0, "Topi Jerami", "", 1},
        {14, 114, 0, "Ramuan Biru", "Memulihkan 300 magic.", 5},
        {15, 115, 0, "Batu Asah", "", 2},
        {16, 116, 0, "Kunci Tembaga", "", 1},
        {52, 152, 0, "Peta Harta Karun", "Sebuah tanda silang di pantai selatan.", 1},
    };
    return items;
}

const std::vector<TestSpell>& TestSpells() {
    static const std::vector<TestSpell> spells = {
        {1, 0, "Sembuh", ""},
        {2, 1, "Teleportasi", "(U)tara, (T)imur, (S)elatan, (B)arat? : "},
        {3, 2, "Bola Api", "Target?"},
    };
    return spells;
}

// The result is 51 bytes: 24 fixed ones, four 32-bit values at offsets 24 to 39, and an 11-byte
// trailer from offset 40. Bytes that are not set stay 0.
Bytes BuildTestStatusPayload() {
    Bytes payload(24, 0);
    payload[0] = kStatusBlocks;
    payload[1] = 1;   // nation
    payload[2] = 2;   // totem
    payload[4] = 42;  // level
    // Built apart because the append helper only adds at the end, while these two belong in the
    // middle: 5000 becomes 00 00 13 88 at offsets 5 to 8, and 2000 becomes 00 00 07 D0 at 9 to 12.
    Bytes maxima;
    AppendBe32(maxima, 5000);  // vita
    AppendBe32(maxima, 2000);  // magic
    std::copy(maxima.begin(), maxima.end(), payload.begin() + 5);
    payload[13] = 120;
    payload[14] = 95;
    payload[17] = 60;
    AppendBe32(payload, 4500);
    AppendBe32(payload, 1200);
    AppendBe32(payload, 1234567);  // EXP
    AppendBe32(payload, 98765);    // gold
    Bytes trailer(11, 0);
    // Counted from the start of the payload, this is byte 45, and the button flags fill the last
    // one, byte 50.
    trailer[5] = kMailAndParcel;
    trailer[10] = static_cast<std::uint8_t>(kInviteAndExchangeButtons);
    payload.insert(payload.end(), trailer.begin(), trailer.end());
    return payload;
}

Bytes BuildItemPayload(const TestItem& item) {
    Bytes payload = {item.slot};
    AppendBe16(payload, item.icon);
    payload.push_back(item.colour);
    AppendText(payload, item.name);
    AppendText(payload, item.detail);
    AppendBe32(payload, item.amount);
    payload.push_back(0);
    AppendBe32(payload, 0);
    return payload;
}

// The prompt is written even when it is empty, as for a spell cast at once, so the fields keep
// their places.
Bytes BuildSpellPayload(const TestSpell& spell) {
    Bytes payload = {spell.slot, spell.kind};
    AppendText(payload, spell.name);
    AppendText(payload, spell.prompt);
    return payload;
}

std::vector<Bytes> BuildEquipmentPayloads() {
    struct Equipment {
        std::uint8_t type;
        std::uint16_t look;
        std::uint8_t colour;
        const char* name;
    };
    static const Equipment kEquipment[] = {
        {4, 0xC48B, 2, "Kapak Besi"}, {7, 12, 0, "Jubah"}, {8, 30, 1, "Sepatu"}, {20, 7, 0, "Cincin"}};
    std::vector<Bytes> payloads;
    for (const Equipment& equipment : kEquipment) {
        Bytes payload = {equipment.type};
        AppendBe16(payload, equipment.look);
        payload.push_back(equipment.colour);
        AppendText(payload, equipment.name);
        payloads.push_back(payload);
    }
    return payloads;
}

Bytes BuildOwnStatusPayload(const std::string& player_name) {
    // The 15 in the title is the player plus the 14 names below; it is plain text and must be
    // changed together with the list.
    std::string group = "Anggota grup (15):";
    group += "\n* " + player_name + " (42)";
    static const char* const kMembers[] = {"Budi",  "Wati",   "Joko", "Rina",  "Agus", "Dewi", "Eko",
                                           "Fitri", "Gilang", "Hana", "Indra", "Jaka", "Kiki", "Lina"};
    for (const char* member : kMembers) group += std::string("\n  ") + member + " (30)";
    Bytes payload = {0xFE, 3, 7};
    AppendText(payload, "Bintang Timur");
    AppendText(payload, "Prajurit Arunika");
    AppendText(payload, "Ksatria Muda");
    AppendText(payload, group);
    payload.push_back(1);        // the group-invite button
    AppendBe32(payload, 31337);  // the fourth status value
    AppendText(payload, "Pendekar");
    AppendLooks(payload, {{0xC48B, 2}, {12, 0}, {30, 1}, {7, 0}, {0, 0}});
    AppendText(payload, "");
    payload.push_back(1);  // the exchange button
    // The number of legends that follow. It is written by hand, so adding or removing a legend
    // means changing it too.
    payload.push_back(3);
    AppendLegend(payload, 0x12, 3, "Juara turnamen panahan musim kemarau di Padang Uji");
    AppendLegend(payload, 0x20, 5,
                 "Menjelajahi seluruh gua di bawah Padang Uji, mengalahkan Penjaga Desa dalam duel yang adil, dan "
                 "menyelamatkan tiga kelinci liar dari serigala abu pada malam bulan purnama");
    AppendLegend(payload, 0x4F, 7, "Anggota kehormatan Bintang Timur");
    return payload;
}

const std::vector<TestDuration>& TestDurations() {
    static const std::vector<TestDuration> durations = {
        {"Perisai Cahaya", 30},
        {"Berkat Leluhur Para Penjaga Gerbang Timur", 600},
        {"Racun Ular", 20},
        {"Racun Ular", 90},
    };
    return durations;
}

// Carries no id, so the name alone ties a renewal or an end to the spell already running; it must
// be spelt the same each time.
Bytes BuildDurationPayload(const std::string& name, std::uint32_t seconds) {
    Bytes payload;
    AppendText(payload, name);
    AppendBe32(payload, seconds);
    return payload;
}

Bytes BuildSamplePlayerProfilePayload() {
    Bytes payload;
    AppendText(payload, "Penjelajah");
    AppendText(payload, "Bintang Timur");
    AppendText(payload, "Prajurit Wirabumi");
    AppendText(payload, "Pemanah");
    AppendText(payload, kSamplePlayerName);
    payload.insert(payload.end(), {0, 0});
    payload.insert(payload.end(), {0, 4, 6, 18, 3});  // state, face, hair colour, armour and its colour
    AppendBe16(payload, 3);                           // a bow
    payload.insert(payload.end(), {1, 255, 0});       // its colour, no shield
    // 50315 is 0xC48B, the same look that heads the list in the own status.
    AppendLooks(payload, {{50315, 1}, {14, 0}, {31, 2}, {0, 0}, {9, 0}});
    AppendText(payload, "Busur Pemburu\nRompi Kulit\nSepatu Gunung");
    // The same id that a click on this player asks for, so the answer can be matched to the
    // request.
    AppendBe32(payload, kSamplePlayerId);
    payload.insert(payload.end(), {1, 1, 0});  // both buttons on; an empty extra block
    AppendText(payload, "Salam dari Wirabumi!");
    payload.push_back(2);
    AppendLegend(payload, 0x12, 3, "Pemburu terbaik Padang Uji");
    AppendLegend(payload, 0x4F, 5, "Penjelajah gua");
    payload.insert(payload.end(), {1, 0});
    return payload;
}

// An item without a detail repeats its name: slot 2 gives "Pedang Kayu", a tab and "Pedang Kayu"
// again. The loop does not stop at a match, so if two items shared a slot, the later one would
// win.
Bytes BuildItemDetailPayload(std::uint8_t slot) {
    std::string text = "Slot ini kosong.";
    for (const TestItem& item : TestItems()) {
        if (item.slot == slot) text = item.name + "\t" + (item.detail.empty() ? item.name : item.detail);
    }
    Bytes payload = {0};
    // This text has a 16-bit length, so it is written out here instead of through AppendText. The
    // 16 characters of the empty-slot line give 00 10 and a payload of 19 bytes.
    AppendBe16(payload, static_cast<std::uint16_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}
