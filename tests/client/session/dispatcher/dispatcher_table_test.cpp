// Every opcode of the dispatcher with a payload that fits, one that is cut short and one with more bytes than it
// needs: the result, the exact error text and the two packet counters.
#include <gtest/gtest.h>

#include <optional>

#include "client/session/packets/look_packets.h"
#include "dispatch_fixture.h"

namespace {

// Feeds raw server payloads to a DispatchSession and compares the return value, the exact error
// text and the packet counters. Cases() holds one row per opcode, and ExpectOutcome() runs each
// payload of a row on a new session, so no packet meets what an earlier one left behind. The other
// tests compare the rows with the opcodes the dispatcher knows, send unknown opcodes, and take
// receivers such as the interface away so that good payloads are refused. The last test covers
// only the text of a failure line.
struct LayoutCase {
    std::uint8_t opcode = 0;
    // Must be accepted by the session that ExpectOutcome() prepares, so it may rely on what that
    // session holds: kOtherPlayer and kMonster in the world, the own id, map 3 and the three
    // effect records.
    Bytes valid;
    // An empty Bytes{} is not the same as none: it sends a payload of zero bytes, which the row
    // expects to be refused.
    std::optional<Bytes> truncated;  // none for a packet that nothing can cut short
    std::string truncated_error;
    // Need not be the valid payload plus extra bytes: the row for 0x08 sends thirty zero bytes
    // where its valid payload is the single byte 0x80.
    Bytes oversized;
    std::string oversized_error;  // empty: the extra bytes are ignored
};

// Builds the 0x15 payload: four 16-bit fields, then the title behind its length byte. The id is
// signed as in MapLoad, and the cast keeps its bit pattern. The size of 20 by 20 is the fixture's
// default map size. The truncated payload of eight zero bytes ends just before the title's length
// byte.
Bytes MapInfo(std::int16_t id, const std::string& title) {
    return Join({U16(static_cast<std::uint16_t>(id)), U16(20), U16(20), U16(0), Short(title)});
}

// Builds the 0x33 payload, 26 bytes with the name at the end. It carries kOwnId, which the fixture
// also sets as session.own_id. The length byte of the name is at offset 22, so the truncated
// payload of 14 bytes ends well inside the fixed part.
Bytes OwnCharacter() {
    return Join({U16(5), U16(6), {2}, U32(kOwnId), {0, 0}, {0, 1, 2, 3, 4}, U16(1), {5, 255, 0}, {3}, Short("ana")});
}

// Builds the 0x07 payload, 17 bytes. Its id 0x40000010 differs from kMonster (0x40000007), so the
// packet names an entity that the fixture has not already put in the world.
Bytes Spawn() {
    return Join({U16(1), U16(3), U16(4), U32(0x40000010), U16(0x8001), {0, 1, 0, 0, 0}});
}

// Built on the first call and shared by the later ones. The reference matters where a test takes
// begin() and end() from separate calls: with a returned copy those iterators would belong to
// different vectors.
const std::vector<LayoutCase>& Cases() {
    // A text does not always belong to one opcode: 0x0E and 0x5F share theirs, and a truncated
    // 0x8F reports the 0x29 text, while one byte too many gives another. A packet can also have
    // two texts for a wrong size: 0x06 fails with one at 5 bytes and with the other at 13, where
    // 12 are right.
    static const std::vector<LayoutCase> cases = {
        {0x04, Join({U16(3), U16(4)}), Bytes{0, 3, 0}, "Packet posisi 0x04 terpotong.",
         Join({U16(3), U16(4), U16(8), U16(7), {9}}), ""},
        {0x05, U32(kOwnId), Bytes{0, 0, 0x10}, "Packet ID karakter 0x05 terpotong.", Join({U32(kOwnId), {1}}), ""},
        {0x06, Join({U16(0), U16(0), {1, 1}, U16(1), U16(0), U16(0)}), Bytes{0, 0, 0, 0, 1},
         "Packet data map 0x06 terpotong.", Join({U16(0), U16(0), {1, 1}, U16(1), U16(0), U16(0), {0}}),
         "Ukuran region pada packet map 0x06 tidak valid."},
        {0x07, Spawn(), Bytes(13, 0), "Packet spawn 0x07 terpotong.", Join({Spawn(), {1, 2, 3}}), ""},
        {0x08, {0x80}, Bytes{}, "Packet status 0x08 terpotong atau UI belum siap.", Bytes(30, 0), ""},
        {0x0A, Join({{3, 0}, Short("hi")}), Bytes{3, 0, 5, 'h', 'i'}, "Packet pesan 0x0A terpotong atau UI belum siap.",
         Join({{3, 0}, Short("hi"), {7, 7}}), ""},
        {0x0C, Join({U32(kMonster), U16(8), U16(10), {1}}), Bytes(8, 0), "Packet gerak 0x0C terpotong.",
         Join({U32(kMonster), U16(8), U16(10), {1, 0}}), ""},
        {0x0D, Join({{0}, U32(kOtherPlayer), Short("hi")}), Join({{0}, U32(kOtherPlayer), {3}, Text("hi")}),
         "Packet percakapan 0x0D terpotong atau UI belum siap.", Join({{0}, U32(kOtherPlayer), Short("hi"), {0}}), ""},
        {0x0E, U32(kMonster), Bytes{0, 0, 0}, "Packet hapus entitas terpotong.", Join({U32(kMonster), {0}}), ""},
        {0x0F, Join({{1}, U16(5), {0}, Short("abc")}), Join({{1}, U16(5), {0, 4}, Text("abc")}),
         "Packet item 0x0F terpotong atau UI belum siap.", Join({{1}, U16(5), {0}, Short("abc"), {9}}), ""},
        {0x10, {1}, Bytes{}, "Packet hapus item 0x10 terpotong atau UI belum siap.", Bytes{1, 2, 3}, ""},
        {0x11, Join({U32(kMonster), {1}}), U32(kMonster), "Packet arah 0x11 terpotong.", Join({U32(kMonster), {1, 1}}),
         ""},
        {0x13, Join({U32(kMonster), {0, 50}}), Join({U32(kMonster), {0}}), "Packet health 0x13 terpotong.",
         Join({U32(kMonster), {0, 50}, U32(12), {1, 1}}), ""},
        {0x15, MapInfo(3, "Uji"), Bytes(8, 0), "Packet informasi map 0x15 terpotong.",
         Join({MapInfo(3, "Uji"), U16(116), {1, 2}}), ""},
        {0x17, Join({{1, 0}, Short("abc")}), Bytes{1, 0, 3, 'a', 'b'},
         "Packet spell 0x17 terpotong atau UI belum siap.", Join({{1, 0}, Short("abc"), Short("ok?"), {1}}), ""},
        {0x18, {1}, Bytes{}, "Packet hapus spell 0x18 terpotong atau UI belum siap.", Bytes{1, 1}, ""},
        {0x19, Join({{0, 3}, U16(7)}), Bytes{0, 3, 0}, "Packet audio 0x19 terpotong atau audio belum siap.",
         Join({{0, 3}, U16(7), Bytes(20, 0)}), ""},
        {0x1A, Join({U32(kMonster), {1}, U16(50), {0, 0}}), Join({U32(kMonster), {1}, U16(50), {0}}),
         "Packet action 0x1A terpotong.", Join({U32(kMonster), {1}, U16(50), {0, 0, 0}}), ""},
        {0x1D, Join({U32(kOtherPlayer), {0, 0, 0, 5, 6, 7, 8}, U16(1), {9, 255, 0}}), Bytes(9, 0),
         "Packet appearance 0x1D terpotong.", Join({U32(kOtherPlayer), {0, 0, 0, 5, 6, 7, 8}, U16(1), {9, 255, 0, 0}}),
         ""},
        {0x1F,
         {2},
         Bytes{},
         "Packet cuaca 0x1F terpotong / tipe tidak valid.",
         Bytes{2, 0},
         "Packet cuaca 0x1F terpotong / tipe tidak valid."},
        {0x22, {}, std::nullopt, "", Bytes{1, 2, 3}, ""},
        {0x23, Bytes{1, 0, 1, 0, 1}, Bytes{1, 0, 1, 0}, "Packet opsi 0x23 terpotong.", Bytes{1, 0, 1, 0, 1, 1}, ""},
        {0x26, Join({{1}, U16(10), U16(10), U16(8), U16(7)}), Bytes(8, 0), "Packet konfirmasi gerak 0x26 terpotong.",
         Join({{1}, U16(10), U16(10), U16(8), U16(7), {0}}), ""},
        {0x29, Join({U32(0), {kPlayableEffect}, U16(2), U16(3), U16(4)}), Bytes(6, 0),
         "Packet animasi 0x29 terpotong atau renderer effect belum siap.",
         Join({U32(0), {kPlayableEffect}, U16(2), U16(3), U16(4), {1}}), ""},
        {0x2E, Join({Short("wm"), {0, 0}}), Join({Short("WM"), {0}}),
         "Packet world map 0x2E terpotong atau formatnya tidak valid.", Join({Short("WM"), {0, 0, 1, 2}}),
         "Packet world map 0x2E terpotong atau formatnya tidak valid."},
        {0x31, {1}, Bytes{}, "Packet board/T-Mail 0x31 terpotong atau UI belum siap.", Bytes{1, 2}, ""},
        {0x33, OwnCharacter(), Bytes(14, 0), "Packet karakter 0x33 terpotong.", Join({OwnCharacter(), {1}}), ""},
        {0x34, ProfilePayload(kOtherPlayer), WithoutLast(ProfilePayload(kOtherPlayer), 3),
         "Packet profil pemain 0x34 terpotong atau formatnya tidak valid.", Join({ProfilePayload(kOtherPlayer), {0}}),
         "Packet profil pemain 0x34 terpotong atau formatnya tidak valid."},
        {0x36, Bytes(5, 0), Bytes(4, 0), "Packet user list 0x36 terpotong atau UI belum siap.", Bytes(6, 0), ""},
        {0x37, Join({{4}, U16(9), {1, 0}}), Join({{4}, U16(9), {1, 2}, Text("x")}),
         "Packet equip 0x37 terpotong atau UI belum siap.", Join({{4}, U16(9), {1, 1}, Text("xy")}), ""},
        {0x38, {4}, Bytes{}, "Packet unequip 0x38 terpotong atau UI belum siap.", Bytes{4, 1}, ""},
        {0x39, OwnStatusPayload(), WithoutLast(OwnStatusPayload(), 1),
         "Packet status/equipment sendiri 0x39 terpotong atau formatnya tidak valid.",
         Join({OwnStatusPayload(), {1, 2}}), ""},
        {0x3A, Join({Short("Kuat"), U32(30)}), Join({Short("Kuat"), {0, 0}}),
         "Packet duration/aether 0x3A terpotong atau formatnya tidak valid.", Join({Short("Kuat"), U32(30), {1}}), ""},
        {0x4E, {3}, Bytes{}, "Konfirmasi lempar 0x4E tidak valid.", Bytes{3, 9}, ""},
        {0x51, {1}, Bytes{}, "Packet kunci gerak 0x51 terpotong.", Bytes{1, 1}, ""},
        {0x58, {0}, Bytes{}, "Packet 0x58 terpotong.", Bytes{0, 1, 2}, ""},
        {0x59, Join({{0, 1}, U16(2), Text("hi")}), Join({{0, 1}, U16(3), Text("hi")}),
         "Teks detail item 0x59 terpotong.", Join({{0, 1}, U16(2), Text("hi!")}), ""},
        {0x5F, U32(kMonster), Bytes{0, 0}, "Packet hapus entitas terpotong.", Join({U32(kMonster), {0, 0}}), ""},
        {0x66, Join({{0}, U16(2), Text("hi")}), Bytes{0, 0}, "Packet detail item 0x66 tidak dikenal atau terpotong.",
         Join({{0}, U16(2), Text("hi!")}), ""},
        {0x67, Join({{2}, U32(30)}), Bytes{2, 0, 0, 0}, "Packet timer client 0x67 terpotong atau UI belum siap.",
         Join({{2}, U32(30), {0}}), ""},
        {0x72, Join({U16(3), U16(0)}), Bytes{0, 3, 0}, "Packet warp minimap Classic 0x72 terpotong.",
         Join({U16(3), U16(0), {0}}), ""},
        {0x86, Join({U32(kOtherPlayer), {1}, U16(4), {2}}), Join({U32(kOtherPlayer), {1}, U16(4)}),
         "Packet ekstensi mount 0x86 tidak valid.", Join({U32(kOtherPlayer), {1}, U16(4), {2, 0}}),
         "Packet ekstensi mount 0x86 tidak valid."},
        {0x87, Join({{1}, U16(3), U32(kNpc), Short("Penjaga")}), Join({{1}, U16(3), U32(kNpc), {7}, Text("Penjag")}),
         "Packet nama NPC Classic 0x87 tidak valid.", Join({{1}, U16(3), U32(kNpc), Short("Penjaga"), {0}}),
         "Packet nama NPC Classic 0x87 tidak valid."},
        {0x88, Join({{1}, U16(300), {3}}), Bytes{1, 1, 0}, "Packet shock Classic terpotong / versi tidak dikenal.",
         Join({{1}, U16(300), {3, 0}}), "Packet shock Classic terpotong / versi tidak dikenal."},
        {0x89, Join({{1}, U16(100)}), Bytes{1, 0}, "Packet speed Classic terpotong / nilai tidak valid.",
         Join({{1}, U16(100), {0}}), "Packet speed Classic terpotong / nilai tidak valid."},
        {0x8A, Join({U32(kOtherPlayer), U16(0xFFFF), {0}}), Join({U32(kOtherPlayer), U16(0xFFFF)}),
         "Packet crown 0x8A tidak valid.", Join({U32(kOtherPlayer), U16(0xFFFF), {0, 0}}),
         "Packet crown 0x8A tidak valid."},
        {0x8B, Join({U32(kOtherPlayer), U16(5), {1}}), Join({U32(kOtherPlayer), U16(5)}),
         "Packet armor 0x8B tidak valid.", Join({U32(kOtherPlayer), U16(5), {1, 0}}), "Packet armor 0x8B tidak valid."},
        {0x8C, Join({{1}, U32(kOtherPlayer), U16(3), U16(4)}), Join({{1}, U32(kOtherPlayer), U16(3), {0}}),
         "Invalid salon extension.", Join({{1}, U32(kOtherPlayer), U16(3), U16(4), {0}}), "Invalid salon extension."},
        {0x8D, {1, 5}, Bytes{1}, "Packet hak GM 0x8D tidak valid.", Bytes{1, 5, 0}, "Packet hak GM 0x8D tidak valid."},
        {0x8E, Join({U32(kOtherPlayer), U16(0xFFFF), {0}}), Join({U32(kOtherPlayer), U16(0xFFFF)}),
         "Packet mantle 0x8E tidak valid.", Join({U32(kOtherPlayer), U16(0xFFFF), {0, 0}}),
         "Packet mantle 0x8E tidak valid."},
        {0x8F, Join({U32(kMonster), U16(kExtendedEffect), U16(2)}), Join({U32(kMonster), U16(kExtendedEffect), {0}}),
         "Packet animasi 0x29 terpotong atau renderer effect belum siap.",
         Join({U32(kMonster), U16(kExtendedEffect), U16(2), {0}}), "Invalid extended effect fields."},
        {0x90, {1}, Bytes{}, "Packet auction uji tidak valid.", Bytes{1, 2}, ""},
    };
    return cases;
}

// Runs one payload on a fresh session whose map is known as map 3; the market answers for any payload.
void ExpectOutcome(std::uint8_t opcode, const Bytes& payload, const std::string& expected_error) {
    // The new session makes the counter checks below exact: one packet received and at most one
    // failed.
    DispatchSession t;
    t.session.map_known = true;
    // The id that the 0x15 row sends through MapInfo(3, ...).
    t.session.map_id = 3;
    // The fixture sets no market callback, and without one even the good payload {1} of 0x90 is
    // refused, as AMissingReceiverFailsThePacket shows. This callback accepts a payload of at
    // least one byte, so the zero-byte payload of 0x90 still fails.
    SetMarketReceiveCallback(t.session, [](const std::vector<std::uint8_t>& bytes) { return !bytes.empty(); });
    const bool applied = t.Apply(opcode, payload);
    // An empty expected_error stands for success, so one argument decides both the result and the
    // text. A successful packet must therefore leave the error empty too.
    EXPECT_EQ(applied, expected_error.empty()) << t.error;
    EXPECT_EQ(t.error, expected_error);
    // A refused packet still counts in Packets; FailedPackets is raised as well, not instead.
    EXPECT_EQ(t.Count(SessionCounter::Packets), 1u);
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), applied ? 0u : 1u);
}

// Runs the two or three payloads of each row. The checks in ExpectOutcome() are not fatal, so one
// wrong row does not keep the later ones from being tested.
TEST(DispatcherTable, EveryOpcodeChecksItsLayoutWithItsOwnText) {
    for (const LayoutCase& row : Cases()) {
        // Adds the opcode to each failure below, because ExpectOutcome() reports the same source
        // lines for all rows. The int conversion is needed since a std::uint8_t is streamed as a
        // character: 0x0A would print a line break.
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << int{row.opcode});
        ExpectOutcome(row.opcode, row.valid, "");
        // Skipped only for 0x22, whose valid payload is already empty. The condition tests the
        // optional and not the bytes in it, so a zero-byte payload such as the one for 0x08 does
        // run.
        if (row.truncated) ExpectOutcome(row.opcode, *row.truncated, row.truncated_error);
        // The row's text decides which outcome is expected: 0x04 accepts five spare bytes, while
        // 0x1F refuses a single one.
        ExpectOutcome(row.opcode, row.oversized, row.oversized_error);
    }
}

// Works both ways: a known opcode without a row fails the test, and so does a row for an opcode
// the dispatcher does not know. A new server packet needs a row in Cases() or a place in the short
// list below, and a new total.
TEST(DispatcherTable, TheTableHoldsExactlyTheServerPackets) {
    std::vector<std::uint8_t> known;
    // The counter is an int because a std::uint8_t wraps from 255 to 0 and would never end the
    // loop. Counting upwards also leaves known sorted.
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (IsKnownServerOpcode(static_cast<std::uint8_t>(opcode))) known.push_back(static_cast<std::uint8_t>(opcode));
    }
    // The 52 rows of Cases() and the four opcodes added below make 56.
    EXPECT_EQ(known.size(), 56u);
    std::vector<std::uint8_t> covered;
    for (const LayoutCase& row : Cases()) covered.push_back(row.opcode);
    // These four have no row in Cases(), so here they are only checked to be known, not for their
    // layout.
    for (std::uint8_t opcode : Bytes{0x2F, 0x30, 0x35, 0x42}) covered.push_back(opcode);
    // The four were appended behind 0x90, so the order has to be restored before the comparison.
    // Duplicates stay in, so an opcode with two rows makes the vectors differ.
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(known, covered);
}

// An unknown opcode is told apart from a failed packet: Apply() returns false, but there is no
// text and no counter moves, not even Packets.
TEST(DispatcherTable, AnUnknownOpcodeChangesNothing) {
    DispatchSession t;
    for (std::uint8_t opcode : Bytes{0x03, 0xFF, 0x68}) {
        // Set again for each opcode, so that the empty text afterwards shows that this call
        // cleared it.
        t.error = "previous";
        EXPECT_FALSE(t.Apply(opcode, {1, 2, 3, 4}));
        EXPECT_EQ(t.error, "");
    }
    for (std::uint64_t counter : GetSessionCounters(t.session)) EXPECT_EQ(counter, 0u);
}

// Packets whose receiver the session lacks fail with their own text, also when their payload is fine.
TEST(DispatcherTable, AMissingReceiverFailsThePacket) {
    // The texts can't be taken from truncated_error, because 0x59 has two: without an interface it
    // reports the one listed here, and with a payload cut short it reports "Teks detail item 0x59
    // terpotong."
    const std::vector<std::pair<std::uint8_t, std::string>> interface_rows = {
        {0x08, "Packet status 0x08 terpotong atau UI belum siap."},
        {0x0A, "Packet pesan 0x0A terpotong atau UI belum siap."},
        {0x0D, "Packet percakapan 0x0D terpotong atau UI belum siap."},
        {0x0F, "Packet item 0x0F terpotong atau UI belum siap."},
        {0x10, "Packet hapus item 0x10 terpotong atau UI belum siap."},
        {0x17, "Packet spell 0x17 terpotong atau UI belum siap."},
        {0x18, "Packet hapus spell 0x18 terpotong atau UI belum siap."},
        {0x2E, "Packet world map 0x2E terpotong atau formatnya tidak valid."},
        {0x31, "Packet board/T-Mail 0x31 terpotong atau UI belum siap."},
        {0x36, "Packet user list 0x36 terpotong atau UI belum siap."},
        {0x37, "Packet equip 0x37 terpotong atau UI belum siap."},
        {0x38, "Packet unequip 0x38 terpotong atau UI belum siap."},
        {0x3A, "Packet duration/aether 0x3A terpotong atau formatnya tidak valid."},
        {0x4E, "Konfirmasi lempar 0x4E tidak valid."},
        {0x59, "Packet detail item 0x59 tidak dikenal atau terpotong."},
        {0x66, "Packet detail item 0x66 tidak dikenal atau terpotong."},
        {0x67, "Packet timer client 0x67 terpotong atau UI belum siap."},
    };
    for (const auto& [opcode, text] : interface_rows) {
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << int{opcode});
        // The row's valid payload is used, so the missing interface is the only reason left to
        // fail. The capture makes a copy of opcode because C++17 does not let a lambda capture a
        // structured binding by its name alone.
        const auto row = std::find_if(Cases().begin(), Cases().end(),
                                      [opcode = opcode](const LayoutCase& c) { return c.opcode == opcode; });
        // Ends the test before row is dereferenced if a listed opcode has no row in Cases().
        ASSERT_NE(row, Cases().end());
        DispatchSession t;
        // The fixture's constructor connects the interface, so it is taken away again here.
        SetSessionUi(t.session, nullptr);
        EXPECT_FALSE(t.Apply(opcode, row->valid));
        EXPECT_EQ(t.error, text);
    }
    // One session takes all four packets below, so its counters add up to four. The interface
    // stays connected; only the effect player and the audio manager are removed.
    DispatchSession t;
    SetSessionEffects(t.session, nullptr);
    SetSessionAudio(t.session, nullptr);
    EXPECT_FALSE(t.Apply(0x29, Join({U32(0), {kPlayableEffect}, U16(2), U16(3), U16(4)})));
    EXPECT_EQ(t.error, "Packet animasi 0x29 terpotong atau renderer effect belum siap.");
    // The fields are valid, so the failure comes from the missing effect player and carries the
    // 0x29 text, not "Invalid extended effect fields."
    EXPECT_FALSE(t.Apply(0x8F, Join({U32(kMonster), U16(kExtendedEffect), U16(2)})));
    EXPECT_EQ(t.error, "Packet animasi 0x29 terpotong atau renderer effect belum siap.");
    EXPECT_FALSE(t.Apply(0x19, Join({{0, 3}, U16(7)})));
    EXPECT_EQ(t.error, "Packet audio 0x19 terpotong atau audio belum siap.");
    // Nothing has to be removed for this packet, because the fixture sets no market callback.
    EXPECT_FALSE(t.Apply(0x90, {1}));
    EXPECT_EQ(t.error, "Packet auction uji tidak valid.");
    EXPECT_EQ(t.Count(SessionCounter::Packets), 4u);
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 4u);
}

// The opcode is not padded to two digits, so 0x06 becomes "0x6". An empty message gives an empty
// line without the prefix.
TEST(DispatcherTable, TheFailureLineNamesTheOpcodeInLowerCaseHexadecimal) {
    EXPECT_EQ(FormatPacketFailure(0x8F, "Invalid extended effect fields."),
              "[Packet 0x8f] Invalid extended effect fields.");
    EXPECT_EQ(FormatPacketFailure(0x06, "x"), "[Packet 0x6] x");
    EXPECT_EQ(FormatPacketFailure(0x06, ""), "");
}

}  // namespace
