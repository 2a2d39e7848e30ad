#pragma once

#include "SimulatedDevice.h"
#include "config/Campo.h"
#include "files/CsvTable.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A plan file of the given text.
std::filesystem::path WritePlan(const std::filesystem::path& path, const std::string& text);
// The whole file.
std::string FileText(const std::filesystem::path& path);
// A report's lines after its header, each by column name; the file must
// start with a UTF-8 byte order mark.
std::vector<std::map<std::string, std::string>> ReportLines(const std::filesystem::path& path);
// The lines that tell how a device ended, without those written before a
// device is written (em-andamento).
std::vector<std::map<std::string, std::string>> ReportRows(const std::filesystem::path& path);
// A field of the configuration the device saved last, in its layout.
std::uint32_t SavedValue(const sim::SimulatedDevice& device, std::uint8_t layout, Campo field);
