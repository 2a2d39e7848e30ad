// The workers under the real progress dialog, on Windows, against a
// simulated device at the other end of a COM port.

#include "TestPort.h"
#include "support/ToolConnection.h"
#include "support/UnderDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

namespace {

// The progress positions of a transfer of size bytes in pieces of piece.
Strings Positions(std::size_t size, std::size_t piece)
{
    Strings positions;
    for (std::size_t at = 0; at < size; at += piece)
        positions.push_back(std::to_string(at));
    positions.push_back(std::to_string(size));
    return positions;
}

}

TEST(WorkersOnAComPort, ABlockWrittenIn128BytePiecesIsSavedAndReadBack)
{
    ToolConnection tool(TestPort());
    TfrmProgresso dialog;

    ProgressProbe reading(dialog);
    const ReadUnderDialogResult before = ReadUnderDialog(tool.protocolo, reading, dialog);
    ASSERT_EQ(before.result, mrOk) << reading.LastStatus();
    ASSERT_GT(before.block.size(), 128u);
    EXPECT_EQ(before.layoutVersion, 1);
    EXPECT_EQ(reading.Only("pos"), Positions(before.block.size(), 64));

    Bytes changed = before.block;
    for (std::size_t i = 0; i < changed.size(); ++i)
        changed[i] = static_cast<std::uint8_t>(changed[i] ^ (i + 1));
    ProgressProbe writing(dialog);
    ASSERT_EQ(WriteUnderDialog(tool.protocolo, changed, writing, dialog), mrOk) << writing.LastStatus();
    EXPECT_EQ(writing.Only("pos"), Positions(changed.size(), 128));
    EXPECT_EQ(writing.LastStatus(), "Salvando as configurações...");

    ProgressProbe again(dialog);
    const ReadUnderDialogResult after = ReadUnderDialog(tool.protocolo, again, dialog);
    ASSERT_EQ(after.result, mrOk) << again.LastStatus();
    EXPECT_EQ(after.block, changed);
}
