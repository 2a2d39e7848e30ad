#pragma once

#include "commission/CommissionRun.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class FileError;

// The words of a commissioning run that its front ends (kv38t's console, the
// window) share, so that both tell the person the same things.

// The report a plan's run writes unless told another: beside the plan,
// "plano.csv" giving "plano-relatorio.csv".
std::filesystem::path ReportPathBeside(const std::filesystem::path& plan);

// "0:35", "12:03", "1:02:03".
std::string WaitedText(std::chrono::steady_clock::duration waited);

// The asking line for the request, at most width characters wide where it
// can be: the label shortened, then shorter words, never a port cut; waited
// is "0:35", empty where the time is not shown. The whole line where
// nothing fits.
std::string RequestLine(const Plan& plan, const Request& request, const std::string& waited, std::size_t width);

// "linha 3 (Quadro 2)", "linhas 3 (Quadro 2) e 5 (Quadro 4)".
std::string RowsText(const Plan& plan, const std::vector<std::size_t>& rows);

// What a run did, the rows to see to and the devices to keep aside, a
// sentence each: nothing of the whole plan where it stopped or failed.
std::vector<std::string> EndSummary(const Plan& plan, const CommissionEnding& ending);

// "o relatório X não pode ser escrito (...); ..." with what became of the
// row's device, and that the run stops.
std::string ReportLossText(const Plan& plan, const std::filesystem::path& report, std::size_t row,
                           const FileError& error, ReportLoss loss);

// "Nota: plano.csv não está em UTF-8; ...": the plan was read as Windows-1252.
std::string PlanEncodingNote(const std::filesystem::path& plan);

// "Nota: a última linha do relatório estava cortada ...": where the report's
// cut last line was set aside.
std::string ReportCutLineNote(const std::filesystem::path& aside);

// "/dev/ttyUSB0: ...; tentando de novo a cada segundo.": a port that could
// not be used, and whether the run keeps trying it.
std::string PortProblemText(const std::string& port, const LineSight& sight);

// "o relatório não pôde ser reescrito com uma linha por equipamento (...)":
// ReportFile::Finish failed, and why the report still holds.
std::string ReportNotRewrittenText(const FileError& error);

// The rows that a report holds as done (or whose device may hold their
// values) and that changed in the plan since: "linha 3, label Quadro B no
// plano, Quadro A no relatório; ...". Empty where none did: such a report
// may go on with the plan.
std::string ChangedDoneRows(const Plan& plan, const ReportFile& report);
