// Commissioning plans: read as spreadsheets save them, and checked whole
// before any port is opened, each problem named by its row and column.

#include "cli/commission/Plan.h"
#include "files/CsvTable.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::vector<std::string> ProblemTexts(const std::string& bytes)
{
    try {
        ReadPlan(bytes);
    } catch (const PlanRefused& refused) {
        std::vector<std::string> texts;
        for (const PlanProblem& p : refused.Problems())
            texts.push_back(p.Text());
        return texts;
    }
    return {};
}

std::string Values(const PlanRow& row)
{
    std::string text;
    for (const Assignment& a : row.values)
        text += std::string(a.parameter->name) + "=" + std::to_string(a.value) + " ";
    return text;
}

}

TEST(CommissionPlan, ReadsWhatSpreadsheetsSave)
{
    const struct {
        const char* what;
        std::string bytes;
        char separator;
        std::vector<std::string> labels;
        bool windows1252;
    } cases[] = {
        { "semicolons, as pt-BR spreadsheets save",
          "label;DeviceID\nQuadro 1;101\nQuadro 2;102\n",
          ';',
          { "Quadro 1", "Quadro 2" },
          false },
        { "commas", "label,DeviceID\nQuadro 1,101\nQuadro 2,102\n", ',', { "Quadro 1", "Quadro 2" }, false },
        { "a byte order mark and CRLF",
          "\xEF\xBB\xBFlabel;DeviceID\r\nSala 1;101\r\nSala 2;102\r\n",
          ';',
          { "Sala 1", "Sala 2" },
          false },
        { "no line end at the end", "label;DeviceID\nA;101\nB;102", ';', { "A", "B" }, false },
        { "quoted fields with separators, quotes and line ends",
          "label,DeviceID\n\"Quadro 1, \"\"norte\"\"\",101\n\"dois\r\nlinhas\",\"102\"\n",
          ',',
          { "Quadro 1, \"norte\"", "dois\r\nlinhas" },
          false },
        { "a semicolon inside a quoted header name does not decide the separator",
          "\"label\",DeviceID\n\"a;b\",101\n",
          ',',
          { "a;b" },
          false },
        { "blank rows left by a spreadsheet", "label;DeviceID\nA;101\n;\n\nB;102\n", ';', { "A", "B" }, false },
        { "UTF-8 accents", "label;DeviceID\nSubestação;101\n", ';', { "Subestação" }, false },
        { "Windows-1252 accents", "label;DeviceID\nSubesta\xE7\xE3o \x80;101\n", ';', { "Subestação €" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Plan plan = ReadPlan(c.bytes);
        EXPECT_EQ(plan.separator, c.separator);
        EXPECT_EQ(plan.encoding == PlanEncoding::Windows1252, c.windows1252);
        EXPECT_EQ(plan.model, "KV38T-B");
        ASSERT_EQ(plan.rows.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(plan.rows[i].label, c.labels[i]);
            EXPECT_EQ(Values(plan.rows[i]), "DeviceID=" + std::to_string(101 + i) + " ");
        }
    }
}

TEST(CommissionPlan, RowsKeepTheirSpreadsheetNumbersSegmentsAndValuesInColumnOrder)
{
    const Plan plan = ReadPlan("segment;EnderecoModbus;BaudrateModbus\nA;1;9600\n\nB;1;76800\n");
    EXPECT_EQ(plan.model, "KV38T-M");
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].row, 2);
    EXPECT_EQ(plan.rows[1].row, 4);
    EXPECT_EQ(plan.rows[1].segment, "B");
    EXPECT_EQ(Values(plan.rows[1]), "EnderecoModbus=1 BaudrateModbus=76800 ");
    ASSERT_EQ(plan.parameters.size(), 2u);
    EXPECT_EQ(plan.parameters[0]->name, "EnderecoModbus");
}

TEST(CommissionPlan, BadPlansAreRefusedWithEveryProblemAtItsRowAndColumn)
{
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> problems;
    } cases[] = {
        { "an empty file", "", { "linha 1: o plano está vazio: falta o cabeçalho com os nomes dos parâmetros" } },
        { "a header alone", "DeviceID;StationAddress\n", { "linha 1: o plano não tem nenhum equipamento" } },
        { "an unknown name",
          "label;DeviceNumber\nA;1\n",
          { "linha 1, coluna B (DeviceNumber): nome desconhecido \"DeviceNumber\"; os parâmetros são Baudrate, "
            "DeviceID, StationAddress, MaxMaster (KV38T-B) ou BaudrateModbus, EnderecoModbus (KV38T-M), e as colunas "
            "opcionais label e segment" } },
        { "a mix of variants",
          "DeviceID;EnderecoModbus\n1;2\n",
          { "linha 1, coluna B (EnderecoModbus): EnderecoModbus é parâmetro do KV38T-M, e o plano começa com "
            "parâmetros do KV38T-B: um plano é de uma variante só" } },
        { "a column twice",
          "DeviceID;DeviceID\n1;2\n",
          { "linha 1, coluna B (DeviceID): DeviceID aparece mais de uma vez no cabeçalho" } },
        { "values out of range, not offered and not decimal",
          "label;DeviceID;StationAddress;Baudrate\nA;4194304;5;38400\nB;2;128;12345\nC;0x10;-1;9600\n",
          { "linha 2, coluna B (DeviceID): DeviceID=4194304: fora da faixa (0 a 4194303)",
            "linha 3, coluna C (StationAddress): StationAddress=128: fora da faixa (0 a 127)",
            "linha 3, coluna D (Baudrate): Baudrate=12345: velocidade não oferecida (9600, 19200, 38400 ou 76800)",
            "linha 4, coluna B (DeviceID): DeviceID=0x10: o valor deve ser um número decimal (0 a 4194303)",
            "linha 4, coluna C (StationAddress): StationAddress=-1: o valor deve ser um número decimal (0 a 127)" } },
        { "empty cells",
          "label;DeviceID\n;1\nB;\n",
          { "linha 2, coluna A (label): célula vazia", "linha 3, coluna B (DeviceID): célula vazia" } },
        { "a row with a field too many",
          "DeviceID;StationAddress\n1;2;3\n",
          { "linha 2: 3 campos, e o cabeçalho tem 2" } },
        { "a DeviceID twice, even across segments",
          "segment;DeviceID\nA;7\nB;8\nC;7\n",
          { "linha 4, coluna B (DeviceID): DeviceID 7 já está na linha 2" } },
        { "a StationAddress twice without segments",
          "DeviceID;StationAddress\n1;5\n2;6\n3;5\n",
          { "linha 4, coluna B (StationAddress): StationAddress 5 já está na linha 2, no mesmo segmento" } },
        { "an EnderecoModbus twice within one segment",
          "segment;EnderecoModbus\nA;5\nB;5\nA;5\n",
          { "linha 4, coluna B (EnderecoModbus): EnderecoModbus 5 já está na linha 2, no mesmo segmento" } },
        { "a quote left open", "label;DeviceID\n\"Quadro;1\n", { "linha 2: aspas abertas e não fechadas" } },
        { "text after a closing quote",
          "label;DeviceID\n\"Quadro\"x;1\n",
          { "linha 2: texto depois das aspas que fecham um campo" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProblemTexts(c.bytes), c.problems) << c.what;
}

TEST(CommissionPlan, AddressesMayRepeatAcrossSegments)
{
    const Plan plan = ReadPlan("segment,DeviceID,StationAddress\nA,1,5\nB,2,5\nC,3,5\n");
    EXPECT_EQ(plan.rows.size(), 3u);
}

TEST(CommissionPlan, FieldsGoBackIntoARecordQuotedOnlyWhereNeeded)
{
    const struct {
        std::string text;
        char separator;
        std::string field;
    } cases[] = {
        { "Quadro 1", ';', "Quadro 1" },
        { "Quadro 1, norte", ';', "Quadro 1, norte" },
        { "Quadro 1, norte", ',', "\"Quadro 1, norte\"" },
        { "a;b", ';', "\"a;b\"" },
        { "diz \"oi\"", ';', "\"diz \"\"oi\"\"\"" },
        { "duas\nlinhas", ',', "\"duas\nlinhas\"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvField(c.text, c.separator), c.field) << c.text;
        const CsvTable table = ReadCsv("x" + std::string(1, c.separator) + "y\n" + c.field + c.separator + "1\n");
        ASSERT_EQ(table.records.size(), 2u) << c.text;
        EXPECT_EQ(table.records[1].fields.front(), c.text);
    }
}

// The whole plan is checked before the port is opened: a port that does not
// exist is never reached.
TEST(CommissionPlan, kv38tRefusesABadPlanWithStatus2BeforeOpeningThePort)
{
    TempFolder folder;
    const auto plan = folder / "plano.csv";
    std::ofstream(plan) << "DeviceID;StationAddress\n1;5\n2;5\n3;200\n";
    const CliResult result = RunKv38t({ "-p", "/kv38t-no-such-port", "commission", plan.string() });
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "kv38t: " + plan.string()
                  + ": linha 3, coluna B (StationAddress): StationAddress 5 já está na linha 2, no mesmo "
                    "segmento\nkv38t: "
                  + plan.string()
                  + ": linha 4, coluna B (StationAddress): StationAddress=200: fora da faixa (0 a 127)\n"
                    "Nada foi feito: o plano inteiro é conferido antes de abrir a porta.\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "plano-relatorio.csv"));
}
