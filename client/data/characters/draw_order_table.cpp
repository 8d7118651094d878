/*
 * Splits the table into five-byte records and keeps the first four bytes of each as a string, so
 * ten bytes give two orders.
 */
#include "client/data/characters/draw_order_table.h"

bool ParseDrawOrderTable(std::span<const std::uint8_t> bytes, std::vector<std::string>& orders, std::string& error) {
    orders.clear();
    if (bytes.empty() || bytes.size() % kDrawOrderRecordSize != 0) {
        error = "DRWORDER.TBL karakter tidak valid.";
        return false;
    }
    orders.reserve(bytes.size() / kDrawOrderRecordSize);
    for (std::size_t p = 0; p < bytes.size(); p += kDrawOrderRecordSize) {
        // Only the separator is checked. One bad record drops the orders already collected.
        if (bytes[p + 4] != ';') {
            orders.clear();
            error = "DRWORDER.TBL karakter mempunyai record yang rusak.";
            return false;
        }
        orders.emplace_back(reinterpret_cast<const char*>(bytes.data() + p), 4);
    }
    return true;
}
