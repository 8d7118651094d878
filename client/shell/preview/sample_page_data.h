// The fixed rows that the shop and mailbox preview pages put into their list packets with AppendSampleShopEntry
// and AppendSampleMailEntry. The list headers around them belong to the pages.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct SampleShopEntry {
    std::uint16_t icon = 0;
    std::uint32_t price = 0;
    std::string_view name;
    std::string_view description;
};

inline constexpr std::array<SampleShopEntry, 12> kSampleShopEntries = {{
    {2, 1000, "Batu Amber", "Bahan kerajinan klasik"},
    {3, 2500, "Kunci Gudang", "Kunci penyimpanan barang"},
    {4, 3000, "Naskah Kuning", "Naskah kerajaan"},
    {5, 3500, "Cincin Nikah", "Cincin klasik"},
    {6, 4000, "Pedang Besi", "Senjata pemula"},
    {7, 4500, "Pedang Hantu", "Senjata langka"},
    {8, 5000, "White Tutu", "Pakaian klasik"},
    {9, 5500, "Kunci ChungRyong", "Kunci wilayah"},
    {10, 6000, "Buah Langit", "Buah kerajaan"},
    {11, 6500, "Tavri IV", "Barang koleksi"},
    {12, 7000, "Lucky Chainmail", "Zirah klasik"},
    {13, 7500, "Tavri II", "Barang koleksi"},
}};

struct SampleMailRow {
    std::uint8_t flag = 0;
    std::uint16_t id = 0;
    std::string_view sender;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::string_view subject;
};

// Sixteen rows, newest first, with ids 96 down to 81; the row with id 84 carries flag 1. The senders other than
// "Tavri", and the subjects of the two rows of 24 August, are sample player names.
const std::array<SampleMailRow, 16>& GetSampleMailRows();
