// Commissioning plans: read as spreadsheets save them, and checked whole
// before any port is opened, each problem named by its row and column.

#include "commission/Plan.h"
#include "CommissionFiles.h"
#include "files/CsvTable.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// An accepted plan gives an empty list, so a case that should be refused fails in the comparison
// with its texts side by side. Only PlanRefused is caught: another exception goes on to the test
// framework and fails the test.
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

// The text as a file saved as UTF-16 holds it, its byte order mark first.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    // Neither mark holds a zero byte, so a plain literal can carry it; the units that follow do
    // hold zeros and are added as strings of explicit length.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // 'l' is 0x006C, so it goes in as 6C 00 little-endian and 00 6C big-endian. The braces
        // make a string of exactly two characters, zero byte included; going through a C string
        // would lose it.
        bytes += bigEndian ? std::string { high, low } : std::string { low, high };
    }
    return bytes;
}

// Gives the values in the row's own order as "name=value ", with a blank after the last one too,
// so the texts compared with it must end in a blank.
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
    // The DeviceIDs count up from 101 in each case, so the checks work out the value from the
    // row's index and the table lists only labels. Line ends inside quotes belong to the field,
    // "\r\n" included, while a record of nothing but separators, or an empty one, gives no row.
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
        // The bytes E7 E3 cannot be UTF-8, since E7 must be followed by a continuation byte and E3
        // is none. Byte 80 then tells Windows-1252 from Latin-1: it is the euro sign in the first
        // and a control character in the second.
        EXPECT_EQ(plan.encoding == PlanEncoding::Windows1252, c.windows1252);
        EXPECT_EQ(plan.model, "KV38T-B");
        // Stops the test on a wrong count, as the loop below indexes the plan's rows by the labels
        // listed.
        ASSERT_EQ(plan.rows.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(plan.rows[i].label, c.labels[i]);
            // Comparing the whole text also proves that DeviceID is the row's only value: the
            // label column is not among them.
            EXPECT_EQ(Values(plan.rows[i]), "DeviceID=" + std::to_string(101 + i) + " ");
        }
    }
}

TEST(CommissionPlan, RowsKeepTheirSpreadsheetNumbersSegmentsAndValuesInColumnOrder)
{
    // The header is row 1, A is row 2, the blank line still takes number 3, and B is row 4. Both
    // rows use address 1, which is accepted because their segments differ.
    const Plan plan = ReadPlan("segment;EnderecoModbus;BaudrateModbus\nA;1;9600\n\nB;1;76800\n");
    EXPECT_EQ(plan.model, "KV38T-M");
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].row, 2);
    EXPECT_EQ(plan.rows[1].row, 4);
    EXPECT_EQ(plan.rows[1].segment, "B");
    EXPECT_EQ(Values(plan.rows[1]), "EnderecoModbus=1 BaudrateModbus=76800 ");
    // The segment column is not a parameter, so three columns give two.
    ASSERT_EQ(plan.parameters.size(), 2u);
    // Messages list BaudrateModbus before EnderecoModbus, while this header has them the other way
    // round; finding EnderecoModbus first shows that the plan's own columns set the order.
    EXPECT_EQ(plan.parameters[0]->name, "EnderecoModbus");
}

TEST(CommissionPlan, BadPlansAreRefusedWithEveryProblemAtItsRowAndColumn)
{
    // The bad numbers sit just past the limits: 4194304 against a top of 4194303, and 128 against
    // 127. A minus sign or "0x10" is reported as not being digits, not as out of range. In a mix
    // of variants the first parameter decides, so DeviceID in column A makes EnderecoModbus in
    // column B the problem. A repeated value is reported at the later row, which names the earlier
    // one.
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
            "opcionais label e segment (e notas, com nomes que começam por #)" } },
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
            "linha 4, coluna B (DeviceID): DeviceID=0x10: o valor deve ser um número inteiro, só com dígitos, por "
            "exemplo DeviceID=4194303 (0 a 4194303)",
            "linha 4, coluna C (StationAddress): StationAddress=-1: o valor deve ser um número inteiro, só com "
            "dígitos, por exemplo StationAddress=127 (0 a 127)" } },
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
    // The lists are compared whole, so a missing problem, an extra one or another order fails.
    // Problems come by row and then by column, as with C and D of row 3 before B and C of row 4.
    for (const auto& c : cases)
        EXPECT_EQ(ProblemTexts(c.bytes), c.problems) << c.what;
}

// What spreadsheets add around a table, and how people type a header.
TEST(CommissionPlan, ReadsAroundWhatSpreadsheetsAddAndHowPeopleTypeHeaders)
{
    // Columns without a name are dropped when they trail the table, and the row ";;;" counts as
    // blank. A "sep=" line gives the separator and is neither header nor row. The label "Ça" is
    // written as two literals because a hex escape takes in every hex digit that follows, and 'a'
    // is one.
    const struct {
        const char* what;
        std::string bytes;
        char separator;
        std::vector<std::string> labels;
        std::vector<std::string> notes;
    } cases[] = {
        { "Calc's empty columns after the table",
          "label;DeviceID;;\r\nA;101;;\r\nB;102;;\r\n;;;\r\n",
          ';',
          { "A", "B" },
          {} },
        { "Excel's separator line", "sep=,\r\nlabel,DeviceID\r\nA,101\r\nB,102\r\n", ',', { "A", "B" }, {} },
        { "a separator line that is not the header's guess",
          "sep=;\nlabel;DeviceID\n\"A, norte\";101\nB;102\n",
          ';',
          { "A, norte", "B" },
          {} },
        { "names in any case, with blanks",
          "  Label ;deviceid;\tStationAddress\nA;101;5\nB;102;6\n",
          ';',
          { "A", "B" },
          {} },
        { "notes' columns carried as they are",
          "#obs;label;DeviceID;# onde\nsem nada;A;101;\nx;B;102;sala 2\n",
          ';',
          { "A", "B" },
          { "#obs", "# onde" } },
        { "UTF-16 little-endian, as \"Unicode text\" saves",
          Utf16(u"label;DeviceID\r\n\u00C7a;101\r\nB;102\r\n", false),
          ';',
          { "\xC3\x87"
            "a",
            "B" },
          {} },
        { "UTF-16 big-endian", Utf16(u"label;DeviceID\nA;101\nB;102\n", true), ';', { "A", "B" }, {} },
        { "UTF-16 with tabs, as \"Unicode text\" saves, its cells free to hold ';' and ','",
          Utf16(u"label\t#obs\tDeviceID\r\nA; norte, 1\t\"duas\nlinhas\"\t101\r\nB\t\t102\r\n", false),
          '\t',
          { "A; norte, 1", "B" },
          { "#obs" } },
        { "UTF-16 with tabs and a header name holding ';'",
          Utf16(u"#obs; geral\tlabel\tDeviceID\r\n\tA\t101\r\n\tB\t102\r\n", false),
          '\t',
          { "A", "B" },
          { "#obs; geral" } },
        { "tabs in a header with neither ';' nor ','",
          "label\tDeviceID\nA, 1\t101\nB\t102\n",
          '\t',
          { "A, 1", "B" },
          {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Plan plan = ReadPlan(c.bytes);
        // A tab separates in an 8-bit plan only when the header has neither ';' nor ','. In "
        // Label ;deviceid;\tStationAddress" the semicolon wins and the tab is trimmed as a blank.
        // In the UTF-16 plans the tab wins even over "#obs; geral".
        EXPECT_EQ(plan.separator, c.separator);
        EXPECT_EQ(plan.notes, c.notes);
        ASSERT_EQ(plan.rows.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(plan.rows[i].label, c.labels[i]);
            // Works for every case because DeviceID is the first parameter column in each; labels
            // and notes are not among the values.
            EXPECT_EQ(plan.rows[i].values.front().value, 101 + i);
        }
    }
    // Notes keep one text per notes column, in column order. The empty last cell comes back as ""
    // and is no problem, unlike an empty label or parameter cell.
    EXPECT_EQ(ReadPlan("#obs;DeviceID;# onde\nsem nada;101;\n").rows[0].notes,
              (std::vector<std::string> { "sem nada", "" }));
}

TEST(CommissionPlan, ProblemsSayWhatToDoAndShowThePlansTextsEscaped)
{
    // A near miss such as StationAdress gets a suggestion ahead of the list of names. An empty
    // cell does not end the checking of its row, so the bad value beside it is told too. Rows 3
    // and 4 of the segments case both point to row 2, the first to hold the address, and "Área"
    // with "áREA" needs case folding beyond ASCII. The escapes wanted are visible text: a
    // backslash, an 'x' and two digits.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> problems;
    } cases[] = {
        { "a name mistyped",
          "DeviceID;StationAdress\n1;5\n",
          { "linha 1, coluna B (StationAdress): nome desconhecido \"StationAdress\"; você quis dizer StationAddress?; "
            "os parâmetros são Baudrate, DeviceID, StationAddress, MaxMaster (KV38T-B) ou BaudrateModbus, "
            "EnderecoModbus (KV38T-M), e as colunas opcionais label e segment (e notas, com nomes que começam por "
            "#)" } },
        { "a value with a thousands' point or a decimal comma",
          "DeviceID;Baudrate\n1.000;38400\n2;38,4\n",
          { "linha 2, coluna A (DeviceID): DeviceID=1.000: use só dígitos, sem ponto nem vírgula",
            "linha 3, coluna B (Baudrate): Baudrate=38,4: use só dígitos, sem ponto nem vírgula" } },
        { "a column without a name inside the table",
          "DeviceID;;StationAddress\n1;x;5\n",
          { "linha 1, coluna B: coluna sem nome: dê a ela o nome de um parâmetro, ou um nome começando por # para "
            "uma coluna de notas; os parâmetros são Baudrate, DeviceID, StationAddress, MaxMaster (KV38T-B) ou "
            "BaudrateModbus, EnderecoModbus (KV38T-M)" } },
        { "an empty cell and a bad value in one row, both told",
          "label;DeviceID;StationAddress\n;abc;5\n",
          { "linha 2, coluna A (label): célula vazia",
            "linha 2, coluna B (DeviceID): DeviceID=abc: o valor deve ser um número inteiro, só com dígitos, por "
            "exemplo DeviceID=4194303 (0 a 4194303)" } },
        { "a header name twice in other cases",
          "DeviceID;deviceid\n1;2\n",
          { "linha 1, coluna B (deviceid): deviceid aparece mais de uma vez no cabeçalho" } },
        { "segments apart only by case and blanks are one",
          "segment;DeviceID;StationAddress\nBloco A;1;5\nBloco A ;2;5\nbloco a;3;5\nÁrea;4;5\náREA;5;5\n",
          { "linha 3, coluna C (StationAddress): StationAddress 5 já está na linha 2, no mesmo segmento",
            "linha 4, coluna C (StationAddress): StationAddress 5 já está na linha 2, no mesmo segmento",
            "linha 6, coluna C (StationAddress): StationAddress 5 já está na linha 5, no mesmo segmento" } },
        { "control characters in a name",
          "DeviceID;\x1B[2JStation\n1;5\n",
          { "linha 1, coluna B (\\x1B[2JStation): nome desconhecido \"\\x1B[2JStation\"; os parâmetros são Baudrate, "
            "DeviceID, StationAddress, MaxMaster (KV38T-B) ou BaudrateModbus, EnderecoModbus (KV38T-M), e as "
            "colunas opcionais label e segment (e notas, com nomes que começam por #)" } },
        { "control characters in a value",
          "DeviceID\n1\x07\n",
          { "linha 2, coluna A (DeviceID): DeviceID=1\\x07: o valor deve ser um número inteiro, só com dígitos, por "
            "exemplo DeviceID=4194303 (0 a 4194303)" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProblemTexts(c.bytes), c.problems) << c.what;
}

// A refused UTF-16 plan is told in UTF-8, with nothing of its byte order
// on the terminal.
TEST(CommissionPlan, ARefusedUtf16PlanPrintsNoNulNorCr)
{
    TempFolder folder;
    // In this byte order "x\r\n" is 78 00 0D 00 0A 00. A reader splitting it byte by byte would
    // leave zeros and a CR in the value, and the message quotes the value.
    const auto plan = WritePlan(folder / "plano.csv", Utf16(u"DeviceID\r\nx\r\n", false));
    // The port does not exist, so the plan's own message in the output shows that the refusal came
    // from reading the plan.
    const CliResult result = RunKv38t({ "-p", "/kv38t-no-such-port", "commission", plan.string() });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("linha 2, coluna A (DeviceID): DeviceID=x: o valor deve ser"), std::string::npos)
        << result.err;
    // Searches for the character, not for a string: "\0" as a literal would be taken as empty and
    // found at once.
    EXPECT_EQ(result.err.find('\0'), std::string::npos);
    EXPECT_EQ(result.err.find('\r'), std::string::npos);
}

TEST(CommissionPlan, AddressesMayRepeatAcrossSegments)
{
    // The DeviceIDs differ because those must be unique in the whole plan, whatever the segment;
    // only StationAddress 5 repeats. A refusal would throw and fail the test.
    const Plan plan = ReadPlan("segment,DeviceID,StationAddress\nA,1,5\nB,2,5\nC,3,5\n");
    EXPECT_EQ(plan.rows.size(), 3u);
}

TEST(CommissionPlan, FieldsGoBackIntoARecordQuotedOnlyWhereNeeded)
{
    // A comma needs quotes only when it is the separator, so one text appears here with both.
    // Quotes inside a field are doubled, and a line end also calls for quoting.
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
        // Reads the field back as the first cell of a second record. The header "x;y" or "x,y"
        // holds just the one separator, so it is clear which is in use even when the field
        // contains the other.
        const CsvTable table = ReadCsv("x" + std::string(1, c.separator) + "y\n" + c.field + c.separator + "1\n");
        // A line end in "duas\nlinhas" taken as the end of a record would give three records here,
        // not two.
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
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before kv38t reads it. Row 3 repeats the address of row 2, and row 4 goes past 127: two
    // kinds of problem in one plan.
    std::ofstream(plan) << "DeviceID;StationAddress\n1;5\n2;5\n3;200\n";
    const CliResult result = RunKv38t({ "-p", "/kv38t-no-such-port", "commission", plan.string() });
    EXPECT_EQ(result.status, 2);
    // The whole output is compared, so a message about the port would fail the test. Each problem
    // has its own line, led by the program and the plan's path, and the closing sentence comes
    // once.
    EXPECT_EQ(result.err,
              "kv38t: " + plan.string()
                  + ": linha 3, coluna B (StationAddress): StationAddress 5 já está na linha 2, no mesmo "
                    "segmento\nkv38t: "
                  + plan.string()
                  + ": linha 4, coluna B (StationAddress): StationAddress=200: fora da faixa (0 a 127)\n"
                    "Nada foi feito: o plano inteiro é conferido antes de abrir a porta.\n");
    // A refused plan leaves no report beside it.
    EXPECT_FALSE(std::filesystem::exists(folder / "plano-relatorio.csv"));
}
