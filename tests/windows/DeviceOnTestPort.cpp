/*
 * Runs one read under a progress dialog and decodes the block by the layout version that came with
 * it.
 */
#include "DeviceOnTestPort.h"

#include "TestPort.h"
#include "support/ProgressProbe.h"
#include "support/ToolConnection.h"
#include "support/UnderDialog.h"
#include "ui/FormProgresso.h"

#include <gtest/gtest.h>

Configuracao HeldByTheDevice()
{
    ToolConnection tool(TestPort());
    TfrmProgresso dialog;
    ProgressProbe probe(dialog);
    const ReadUnderDialogResult read = ReadUnderDialog(tool.protocolo, probe, dialog);
    // EXPECT, since gtest's ASSERT cannot leave a function that returns a value; decoding
    // therefore runs even after a failed read.
    EXPECT_EQ(read.result, mrOk) << probe.LastStatus();
    Configuracao held;
    held.Decodificar(read.block, read.layoutVersion);
    return held;
}
