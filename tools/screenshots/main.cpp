// Renders the tool's four windows, from the real widgets, into PNG files:
// screenshots FOLDER

#include "DefaultBlock.h"
#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui/FormMain.h"
#include "ui/FormProgresso.h"
#include "ui/Janelas.h"
#include "ui/widgets/ApplicationLook.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <vector>

namespace {

bool Save(QWidget* window, const QString& folder, const QString& name)
{
    window->show();
    const bool ok = window->grab().save(QDir(folder).filePath(name));
    window->hide();
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(QDir(folder).filePath(name)));
    return ok;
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
    ApplyApplicationLook();
    CriarJanelas();

    std::vector<std::uint8_t> bloco = sim::DefaultBlock(1);
    frmConfigs->Carregar(bloco, 1);
    frmConfigsModbus->Carregar(bloco, 1);

    frmProgresso->MostrarStatus(QStringLiteral("Lendo configurações..."));
    frmProgresso->MostrarMaximo(300);
    frmProgresso->MostrarPosicao(192);

    bool ok = Save(frmMain, folder, "main.png") && Save(frmProgresso, folder, "progresso.png");
    frmProgresso->MostrarStatus(QStringLiteral("Erro identificando equipamento!"));
    frmProgresso->SinalizarErro();
    ok = ok && Save(frmProgresso, folder, "progresso-erro.png") && Save(frmConfigs, folder, "configs-b.png")
        && Save(frmConfigsModbus, folder, "configs-m.png");
    DestruirJanelas();
    return ok ? 0 : 1;
}
