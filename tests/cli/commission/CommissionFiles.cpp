/*
 * Puts plans on disk for the commissioning tests and reads back what a run left: its report and
 * the block a device saved. A report goes from raw bytes through the CSV reader into maps keyed by
 * column name, and the finished rows are filtered from those. Files are handled in binary, so the
 * byte order mark and line ends stay as written.
 */
#include "CommissionFiles.h"

#include "config/Configuracoes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::filesystem::path WritePlan(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<std::map<std::string, std::string>> ReportRows(const std::filesystem::path& path)
{
    auto rows = ReportLines(path);
    std::erase_if(rows, [](const auto& row) { return row.at("resultado") == "em-andamento"; });
    return rows;
}

std::vector<std::map<std::string, std::string>> ReportLines(const std::filesystem::path& path)
{
    const std::string text = FileText(path);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF")) << text;
    // Skips the mark's three bytes, which would otherwise stick to the first column's name.
    const CsvTable table = ReadCsv(text.substr(3));
    std::vector<std::map<std::string, std::string>> rows;
    if (table.records.empty())
        return rows;
    const auto& header = table.records.front().fields;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        std::map<std::string, std::string> row;
        const auto& fields = table.records[r].fields;
        EXPECT_EQ(fields.size(), header.size());
        // A short record leaves its last columns out of the map, so at() on them throws.
        for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c)
            row[header[c]] = fields[c];
        rows.push_back(row);
    }
    return rows;
}

std::uint32_t SavedValue(const sim::SimulatedDevice& device, std::uint8_t layout, Campo field)
{
    Configuracao saved;
    saved.Decodificar(device.SavedBlock(), layout);
    return saved.Valor(field);
}
