/*
 * Flattens the orders into 5-byte records, four characters and a semicolon, with no count in
 * front; an order of another length ends the write with the earlier records left in `out`.
 */
#include "tools/datakit/draw_order_writer.h"

bool WriteDrawOrderTable(const std::vector<std::string>& orders, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    for (const std::string& order : orders) {
        if (order.size() != 4) {
            error = "a draw order is four characters: \"" + order + "\"";
            return false;
        }
        out.insert(out.end(), order.begin(), order.end());
        out.push_back(';');
    }
    return true;
}
