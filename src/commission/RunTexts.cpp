/*
 * Turns the state of a commissioning run into the Portuguese sentences shown to the person,
 * returning text and printing nothing. The asking line is built in layers: Where lists the ports,
 * Body puts the instruction around them, Line adds the row and the waiting time, and RequestLine
 * tries these at three lengths until one fits the width. The summary and the report messages are
 * put together from plan rows, which callers pass as indexes into plan.rows, while the texts show
 * each row's own number.
 */
#include "commission/RunTexts.h"

#include "files/FilePaths.h"
#include "messages/Alternatives.h"
#include "messages/FileErrorText.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <iterator>
#include <optional>

std::filesystem::path ReportPathBeside(const std::filesystem::path& plan)
{
    // Only the last extension goes: "obra.v2.csv" gives "obra.v2-relatorio.csv". A plan named
    // without a directory gives a bare file name, so a relative path stays relative.
    return plan.parent_path() / PathFromUtf8(PathText(plan.stem()) + "-relatorio.csv");
}

std::string WaitedText(std::chrono::steady_clock::duration waited)
{
    // Part seconds are dropped, so 35.9 s still shows as "0:35".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    const auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    // From one hour on the minutes get two digits as well: 3723 s gives 1, 62 % 60 = 2 and 3, so
    // "1:02:03".
    if (seconds >= 3600)
        return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
    return std::to_string(seconds / 60) + ":" + two(seconds % 60);
}

std::string RowsText(const Plan& plan, const std::vector<std::size_t>& rows)
{
    // The noun is written once for the whole list, so substr(6) takes the six characters of "linha
    // " off each RowName. Three rows come out as "linhas A, B e C": a comma between rows, and " e
    // " before the last.
    std::string text = rows.size() == 1 ? "linha " : "linhas ";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == rows.size() ? " e " : ", ") + RowName(plan, rows[i]).substr(6);
    return text;
}

namespace {

// How much the asking line says, from the most to the least.
enum class Form { Long, Short, Tight };

// An occupied port carries a note to free it first. The long form names the plan row whose device
// is there when occupiedBy is known, the short one only says to remove the previous device, and
// the tight one leaves the note out.
std::string Where(const Plan& plan, const Request& request, Form form)
{
    std::vector<std::string> ports;
    for (const Request::Place& place : request.places) {
        std::string port = Printable(place.port);
        if (place.occupied && form == Form::Long)
            port += place.occupiedBy
                ? " (tire antes o da linha " + std::to_string(plan.rows[*place.occupiedBy].row) + ")"
                : " (tire antes o que está nela)";
        else if (place.occupied && form == Form::Short)
            port += " (tire o anterior)";
        ports.push_back(port);
    }
    return Alternatives(ports);
}

// A reserved row must get the very device that an earlier run wrote, so both worded forms ask for
// that same device. The tight form has only the ports and no longer makes this difference.
std::string Body(const Plan& plan, const Request& request, Form form)
{
    const std::string where = Where(plan, request, form);
    if (form == Form::Tight)
        return where;
    if (form == Form::Short)
        return (request.reserved ? "o mesmo equipamento de antes, em " : "conecte-o em ") + where;
    const std::string at = request.places.size() == 1 ? "à porta " : "a uma das portas ";
    if (request.reserved)
        return "gravado numa execução anterior sem ser conferido; conecte esse mesmo equipamento " + at + where
            + " para conferi-lo.";
    return "conecte o equipamento " + at + where + ".";
}

std::string Line(const Plan& plan, const Request& request, Form form, const std::string& label,
                 const std::string& waited)
{
    // An empty label takes its parentheses with it, which is how RequestLine gets a line with no
    // label at all.
    const std::string head = "Linha " + std::to_string(plan.rows[request.row].row)
        + (label.empty() ? std::string() : " (" + label + ")") + (form == Form::Tight ? " \u2192 " : ": ");
    std::string tail;
    if (!waited.empty())
        tail = form == Form::Long ? " (esperando há " + waited + ")"
            : form == Form::Short ? " (há " + waited + ")"
                                  : " (" + waited + ")";
    return head + Body(plan, request, form) + tail;
}

// A label cut to fit, its end marked; at least a few characters of it, or
// none.
constexpr std::size_t LeastLabel = 4;
constexpr std::string_view Cut = "…";

}

std::string RequestLine(const Plan& plan, const Request& request, const std::string& waited, std::size_t width)
{
    const std::string label = Printable(plan.rows[request.row].label);
    const auto fits = [width](const std::string& line) { return DisplayWidth(line) <= width; };
    // The label whole in fewer words before a label cut short; a label cut
    // to a few characters before none.
    const auto cut = [&](Form form) -> std::optional<std::string> {
        // Without a label there is nothing to shorten, and the next form is tried.
        if (label.empty())
            return std::nullopt;
        // The line with a label of one character shows how much room the
        // label has.
        const std::size_t rest = DisplayWidth(Line(plan, request, form, "x", waited)) - 1;
        // This check also keeps the subtraction below from wrapping, as rest is unsigned and may
        // exceed the width.
        if (rest + LeastLabel > width)
            return std::nullopt;
        // One column is kept for the mark: at width 80 with rest 60, the label gets 19 columns and
        // the mark the last one. Each form is cut only after its whole line failed to fit, so the
        // mark never follows a complete label.
        return Line(plan, request, form, CutToWidth(label, width - rest - 1) + std::string(Cut), waited);
    };
    for (const Form form : { Form::Long, Form::Short })
        if (const std::string whole = Line(plan, request, form, label, waited); fits(whole))
            return whole;
    if (const auto shortened = cut(Form::Short))
        return *shortened;
    // Reached when even a shortened label leaves the short form too wide; the tight wording may
    // still have room for the whole label.
    if (const std::string whole = Line(plan, request, Form::Tight, label, waited); fits(whole))
        return whole;
    if (const auto shortened = cut(Form::Tight))
        return *shortened;
    if (const std::string bare = Line(plan, request, Form::Tight, "", waited); fits(bare))
        return bare;
    return Line(plan, request, Form::Long, label, waited);
}

std::vector<std::string> EndSummary(const Plan& plan, const CommissionEnding& ending)
{
    std::vector<std::string> lines;
    const std::vector<std::size_t> failedRows = ending.FailedRows();
    // The count covers the whole plan, so it is given only for a run that went to its end. The
    // lines about failed rows follow in either case.
    if (!ending.stopped && !ending.failed)
        lines.push_back("Plano concluído: " + std::to_string(ending.endings.size()) + " equipamento(s), "
                        + std::to_string(failedRows.size()) + " com falha.");
    if (!failedRows.empty())
        lines.push_back("Com falha: " + RowsText(plan, failedRows) + ".");
    // Of the failed rows, those in doubt, whose devices may hold the row's values although the
    // write did not end well. The dereference relies on FailedRows giving only rows that have an
    // ending.
    std::vector<std::size_t> aside;
    std::copy_if(failedRows.begin(), failedRows.end(), std::back_inserter(aside),
                 [&](std::size_t i) { return InDoubt(*ending.endings[i]); });
    // "da" and "das" must agree with the "linha" or "linhas" that RowsText chooses by the same
    // count, hence two whole sentences.
    if (aside.size() == 1)
        lines.push_back("Guarde à parte o equipamento da " + RowsText(plan, aside)
                        + ": ele pode ter os valores dela; conecte-o na próxima execução, que o confere.");
    else if (!aside.empty())
        lines.push_back("Guarde à parte os equipamentos das " + RowsText(plan, aside)
                        + ": eles podem ter os valores delas; conecte-os na próxima execução, que os confere.");
    return lines;
}

std::string ReportLossText(const Plan& plan, const std::filesystem::path& report, std::size_t row,
                           const FileError& error, ReportLoss loss)
{
    std::string line = "o relatório " + PathText(report) + " não pode ser escrito (" + FileErrorText(error) + ")";
    // Each case says what became of the device, and the closing sentence about the stop is common
    // to them.
    switch (loss) {
    case ReportLoss::BeforeTheDevice:
        line += "; a " + RowName(plan, row) + " não foi gravada no equipamento.";
        break;
    // The values are spelled out here because the report could not record them.
    case ReportLoss::DeviceWritten:
        line += ". O equipamento da " + RowName(plan, row) + " foi gravado com " + ValuesText(plan.rows[row])
            + " e não ficou registrado; a próxima execução o confere como dessa linha.";
        break;
    case ReportLoss::NothingSaved:
        line += ". A " + RowName(plan, row) + " não foi salva no equipamento.";
        break;
    }
    return line + " A execução para aqui.";
}

std::string PlanEncodingNote(const std::filesystem::path& plan)
{
    return "Nota: " + PathText(plan) + " não está em UTF-8; foi lido como Windows-1252.";
}

std::string ReportCutLineNote(const std::filesystem::path& aside)
{
    return "Nota: a última linha do relatório estava cortada (a execução anterior parou no meio dela); ela foi posta "
           "de lado em "
        + PathText(aside) + ".";
}

std::string PortProblemText(const std::string& port, const LineSight& sight)
{
    // Without permission the port stays as it is until someone grants it.
    return Printable(port) + ": " + sight.text
        + (sight.portError == PortErrorKind::NoPermission ? "" : "; tentando de novo a cada segundo.");
}

std::string ReportNotRewrittenText(const FileError& error)
{
    return "o relatório não pôde ser reescrito com uma linha por equipamento (" + FileErrorText(error)
        + "); ele pode ter também a linha em-andamento dos equipamentos desta execução, e vale assim: conta a "
          "última linha de cada linha do plano. A próxima execução tenta de novo.";
}

std::string ChangedDoneRows(const Plan& plan, const ReportFile& report)
{
    std::string changed;
    for (const PlanRow& row : plan.rows) {
        // Looked up by the row's number in the plan, not by its index in plan.rows. A row whose
        // earlier ending is neither done nor in doubt may change freely and is passed over.
        const auto earlier = report.EarlierRow(row.row);
        if (!earlier || !(Done(earlier->ending) || InDoubt(earlier->ending)))
            continue;
        // The row number is repeated for each difference, so two changes in row 3 read "linha 3,
        // ...; linha 3, ...".
        for (const std::string& difference : earlier->Differences(row))
            changed += (changed.empty() ? "linha " : "; linha ") + std::to_string(row.row) + ", "
                + Printable(difference);
    }
    return changed;
}
