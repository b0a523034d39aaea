/*
 * Logs a table of the REST calls with their plugins and use. displayPluginMatrix copies each
 * statistics record into a row; formatPluginMatrix finds the column widths over all rows and then
 * builds the text. The border, header and row helpers must agree on those widths, or the columns
 * no longer line up.
 */
#include "launcher/PluginMatrix.h"

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RestApiStatistics.h"
#include "utils/Logger.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace launcher {

namespace {

std::string border(std::size_t uriWidth, std::size_t nameWidth)
{
    // Each run of dashes is one longer than its column's text, for the blank beside it: 8 dashes
    // for the 7 characters of the verb.
    return "+" + std::string(8, '-') + "+" + std::string(uriWidth + 1, '-') + "+" + std::string(12, '-') +
           "+" + std::string(nameWidth + 1, '-') + "+" + std::string(10, '-') + "+" + std::string(9, '-') +
           "+" + std::string(9, '-') + "+";
}

std::string header(std::size_t uriWidth, std::size_t nameWidth)
{
    // The widths must be at least 3 and 12, or these unsigned subtractions wrap round. A uriWidth
    // of 10 adds 7 blanks, giving the 11 characters of the border.
    return "| HTTP   | URI" + std::string(uriWidth - 3, ' ') + "| RESTRICTED " + "| PLUG-IN NAME" +
           std::string(nameWidth - 12, ' ') + "| VERSION  " + "| **COUNT " + "|    *AVG " + "|";
}

std::string row(const PluginMatrixRow& r, std::size_t uriWidth, std::size_t nameWidth)
{
    // A call never used shows 0 instead of dividing by zero. The division drops the fraction: 1000
    // over 3 calls gives 333.
    const std::uint64_t average = r.count == 0 ? 0 : r.totalMicroseconds / r.count;
    std::ostringstream line;
    // setw holds for the next value only, so each column sets it again. It pads but does not cut:
    // a version longer than 9 characters pushes the rest of its line right.
    line << std::left << "| " << std::setw(7) << r.verb << "| " << std::setw(static_cast<int>(uriWidth))
         << r.uri << "| " << std::setw(11) << (r.restricted ? "Yes" : "No") << "| "
         << std::setw(static_cast<int>(nameWidth)) << r.pluginName << "| " << std::setw(9) << r.pluginVersion
         << std::right << "|" << std::setw(8) << r.count << " "
         << "|" << std::setw(8) << average << " "
         << "|";
    return line.str();
}

} // namespace

std::vector<std::string> formatPluginMatrix(const std::vector<PluginMatrixRow>& rows)
{
    // The lengths of the titles "URI" and "PLUG-IN NAME", which header relies on as minimums.
    std::size_t uriWidth = 3;
    std::size_t nameWidth = 12;
    for (const PluginMatrixRow& r : rows) {
        uriWidth = std::max(uriWidth, r.uri.size());
        nameWidth = std::max(nameWidth, r.pluginName.size());
    }
    std::vector<std::string> lines;
    lines.push_back(border(uriWidth, nameWidth));
    lines.push_back(header(uriWidth, nameWidth));
    lines.push_back(border(uriWidth, nameWidth));
    for (const PluginMatrixRow& r : rows) {
        lines.push_back(row(r, uriWidth, nameWidth));
        lines.push_back(border(uriWidth, nameWidth));
    }
    lines.push_back("*AVG = Average time taken in microseconds");
    lines.push_back("**COUNT = Number of times the API is being invoked");
    return lines;
}

void Hubrex::displayPluginMatrix() const
{
    LOG_FUNCTION_ENTRY();
    if (!m_statisticsOn) {
        return;
    }
    std::vector<PluginMatrixRow> rows;
    for (const auto& entry : m_restApis) {
        plugins::RestApiStatistics* record = entry.second;
        PluginMatrixRow r;
        r.verb = entry.first.get_verb_str();
        r.uri = entry.first.get_uri();
        r.restricted = entry.first.isAuthenticationRequired();
        r.pluginName = record->proxy->getPluginName();
        r.pluginVersion = record->proxy->getPluginVersion();
        {
            // Count and total are read under one lock, so the average comes from a matching pair.
            // The lock ends with this block, before any line is logged.
            utils::Lock lock(&record->mutex, false);
            r.count = record->count;
            r.totalMicroseconds = record->totalTime.get_in_microseconds();
        }
        rows.push_back(r);
    }
    for (const std::string& line : formatPluginMatrix(rows)) {
        utils::formatted_log_t(utils::INFO, "%1%") % line;
    }
}

} // namespace launcher
