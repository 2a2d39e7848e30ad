// Renders the tool's windows, from the real widgets, into PNG files:
// screenshots FOLDER
//
// The progress dialog is shown by a real read against a simulated device
// that stops answering halfway, so that both pictures of it show states the
// tool reaches.

#include "CapturingView.h"
#include "CommissionShot.h"
#include "ContextMenuShot.h"
#include "DefaultBlock.h"
#include "HistoryShots.h"
#include "PtyDevice.h"
#include "Screenshot.h"
#include "protocol/DeviceConnection.h"
#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui/FormMain.h"
#include "ui/FormProgresso.h"
#include "ui/Janelas.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui_FormConfigs.h"
#include "workers/ThreadLeitura.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>
#include <vector>

namespace {

// The typical 300-byte block, read 64 bytes a reply; the fourth read
// request goes unanswered. Grabs the dialog at 192 bytes and at the failure.
void ReadThatFailsHalfway(CapturingView& view)
{
    sim::PtyDevice device(sim::DeviceSettings {});
    device.Device().AddFault({ sim::FaultKind::NoAnswer, 'R', 4 });
    DeviceConnection connection(device.PortPath());
    connection.Open();
    ThreadLeitura leitura(connection.Protocolo(), view);
    frmProgresso->ShowModal();
    leitura.WaitFor();
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const auto qtTexts = InstallQtPortuguese();
    ApplyApplicationLook();
    CriarJanelas();

    std::vector<std::uint8_t> bloco = sim::DefaultBlock(1);
    frmConfigs->Carregar(bloco, 1);
    frmConfigsModbus->Carregar(bloco, 1);

    CapturingView progress(*frmProgresso, 192);
    ReadThatFailsHalfway(progress);

    bool ok = SaveScreenshot(GrabWindow(frmMain), folder, "main.png");
    ok = SaveScreenshot(progress.AtPosition(), folder, "progresso.png") && ok;
    ok = SaveScreenshot(progress.AtFailure(), folder, "progresso-erro.png") && ok;
    ok = SaveScreenshot(GrabWindow(frmConfigs), folder, "configs-b.png") && ok;
    ok = SaveScreenshot(GrabWindow(frmConfigsModbus), folder, "configs-m.png") && ok;
    ok = SaveScreenshot(GrabWithContextMenu(frmConfigs, frmConfigs->Controles()->editDeviceID), folder,
                        "configs-b-menu.png")
        && ok;
    ok = SaveScreenshot(CommissionWindowShot(), folder, "comissionamento.png") && ok;
    DestruirJanelas();

    // A history of its own, under a name a reader takes for a user's.
    const QTemporaryDir place;
    const std::filesystem::path historyFolder = place.path().toStdString() + "/kv38t/historico";
    ok = SaveScreenshot(HistoryWindowShot(historyFolder), folder, "historico.png") && ok;
    ok = SaveScreenshot(PortQuestionShot(historyFolder), folder, "historico-porta.png") && ok;
    return ok ? 0 : 1;
}
