/*
 * Carries one undo or restore from the port question to its line in the history index. Run takes
 * the steps in a fixed order: ReadDevice, Check, the confirmation, KeepHeld, Write; an empty
 * optional from a step ends the run, and the step itself has already told the person why. What the
 * device holds is kept in the history before the first piece is sent, so a write that fails midway
 * leaves the earlier block on file. Dialogs and worker waits spin the event loop, so interrupted_
 * can change during them and is tested again afterwards.
 */
#include "WriteBack.h"

#include "HistoryReading.h"
#include "PortQuestion.h"
#include "backup/BackupFile.h"
#include "backup/BackupFormat.h"
#include "config/ParameterValue.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryText.h"
#include "history/IndexFiles.h"
#include "history/UndoChoice.h"
#include "history/WriteChangesText.h"
#include "messages/SystemErrorWords.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/DeviceConnection.h"
#include "text/PrintableText.h"
#include "ui/FormProgresso.h"
#include "ui/RestartQuestion.h"
#include "ui/WriteOutcomeOf.h"
#include "ui/widgets/ErrorBox.h"
#include "workers/CheckedWrite.h"
#include "workers/RestartWorker.h"
#include "workers/ThreadLeitura.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr const char* UndoProgram = "KV38T2xxHistorico desfazer";
constexpr const char* RestoreProgram = "KV38T2xxHistorico restaurar";

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// "KV38T-B, DeviceID 1234".
QString DeviceText(const DeviceIdentity& device, std::span<const std::uint8_t> block)
{
    // The key is looked up in the block itself by model and layout. Where none is found the text
    // still names the model and ends in "?", as in "KV38T-B, DeviceID ?".
    const auto key = DeviceKeyIn(device.Modelo, device.VersaoConfig, block);
    return Text(Printable(device.Modelo) + ", " + std::string(KeyOf(device.Modelo)->label) + " "
                + (key ? std::to_string(*key) : "?"));
}

// What the person does next, in the window's terms, after undo's refusal.
QString UndoNextStep(const UndoChoice& choice, const std::filesystem::path& folder, const DeviceIdentity& device,
                     std::span<const std::uint8_t> block)
{
    using Kind = UndoChoice::Kind;
    const auto key = DeviceKeyIn(device.Modelo, device.VersaoConfig, block);
    const QString findThis = QStringLiteral("escolha na lista a gravação deste equipamento (")
        + DeviceText(device, block) + QStringLiteral("): digite ")
        + (key ? QString::number(*key) : QStringLiteral("o ")) + QStringLiteral(" no filtro");
    // Stays empty when the choice carries no write or the write has no file; joining an empty name
    // to the folder would show the folder as if it were the file.
    const QString fileOf = choice.write && !choice.write->file.empty()
        ? ShownPath(folder / PathFromUtf8(choice.write->file))
        : QString();
    // There is no default label, so a compiler that checks switches can point out a kind added
    // without its advice here. Kinds with nothing to advise return an empty text, which
    // UndoRefusal tests for.
    switch (choice.kind) {
    case Kind::Undo:
    case Kind::SavedNothing:
        return {};
    case Kind::NoWrite:
    case Kind::AnotherKind:
    case Kind::AnotherDevice:
        return QStringLiteral("Confira se o equipamento na porta escolhida é o certo, ou ") + findThis + u'.';
    case Kind::HeldFromAnother:
        // Relies on others holding at least one write for this kind; front() on an empty list is
        // undefined.
        return QStringLiteral("Desfaça antes ") + Text(WriteName(choice.others.front()))
            + QStringLiteral(", escolhendo-a na lista.");
    case Kind::ChangedSince:
        return QStringLiteral("Para voltar mesmo assim ao que o equipamento tinha antes dessa gravação, grave o "
                              "arquivo dela com Restaurar de arquivo... (a janela mostra o que muda antes de "
                              "gravar): ")
            + fileOf;
    case Kind::Unrecorded:
        return QStringLiteral("Para voltar ao que o equipamento tinha antes dela, grave o arquivo dela com Restaurar "
                              "de arquivo...: ")
            + fileOf;
    case Kind::ReplacedSince:
    case Kind::Twins:
        return QStringLiteral("Ache na lista a gravação certa e grave o arquivo dela com Restaurar de arquivo...; "
                              "os arquivos estão na pasta do histórico (Abrir pasta).");
    case Kind::KeptBlockUnreadable:
    case Kind::KeptBlockOfAnotherKind:
        return QStringLiteral("Se tiver outro backup deste equipamento, grave-o com Restaurar de arquivo....");
    }
    return {};
}

// Undo's refusal, told whole: why, that nothing was written, the writes
// concerned and what to do.
QString UndoRefusal(const UndoChoice& choice, const std::filesystem::path& folder, const DeviceIdentity& device,
                    std::span<const std::uint8_t> block)
{
    // The key is worked out again from the same block that was read, so the reason and the next
    // step speak of the same device.
    QString text = Text(UndoRefusalText(choice, folder, device, DeviceKeyIn(device.Modelo, device.VersaoConfig, block)))
        + QStringLiteral("; nada foi gravado.");
    // Twins are listed one per line with their files, because the advice for this kind is to
    // restore from the right one's file.
    if (choice.kind == UndoChoice::Kind::Twins)
        for (const HistoryEntry& write : choice.others)
            text += QStringLiteral("\n  ") + Text(WriteName(write)) + QStringLiteral(": ")
                + ShownPath(folder / PathFromUtf8(write.file));
    const QString next = UndoNextStep(choice, folder, device, block);
    // The blank line is added only when there is advice, so a refusal without any ends at its own
    // sentence.
    return next.isEmpty() ? text : text + QStringLiteral("\n\n") + next;
}

// Asks whether to write, the write's button the default one.
bool Confirmed(QWidget& window, const QString& title, const QString& question, const QString& changes,
               const QString& action)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, &window);
    box.setInformativeText(changes);
    QPushButton* write = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Enter answers with the write, while Esc and the close box count as Cancelar through the
    // escape button. Interrupt closes the box the same way, so a closing window can't be taken for
    // a yes.
    box.setDefaultButton(write);
    box.setEscapeButton(cancel);
    box.exec();
    // With buttons added by addButton the value exec returns can't be relied on as an answer, so
    // the clicked button's pointer is compared.
    return box.clickedButton() == write;
}

// Adds the write's line; where another program holds the index (a
// spreadsheet on Windows), asks to close it and tries again until the line
// goes in or the person gives up.
void Record(QWidget& window, KeptWrite& kept, std::span<const std::uint8_t> written, const WriteOutcome& outcome,
            const std::filesystem::path& folder)
{
    // Leaves only by a return: after the line went in, after the person gave up, or after an error
    // that is not worth a retry. Just the retry button leads to another round.
    for (;;) {
        try {
            kept.Finish(written, outcome);
            if (const auto& aside = kept.CutLineSetAside())
                qWarning("KV38T2xxHistorico: %s.", CutLineSetAsideText(*aside).c_str());
            return;
        } catch (const FileInUse& e) {
            // FileInUse is a kind of FileError, so its handler has to stand before the general
            // one, which would otherwise end the loop without offering a retry.
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Histórico de configurações"),
                            QStringLiteral("O índice ") + ShownPath(folder / IndexFiles::Index)
                                + QStringLiteral(" está ") + FileProblemText(e)
                                + QStringLiteral(", e a linha desta gravação ainda não foi escrita nele.\n\nFeche-o "
                                                 "no programa que o tem aberto (uma planilha, por exemplo) e clique "
                                                 "em Tentar de novo."),
                            QMessageBox::NoButton, &window);
            QPushButton* retry = box.addButton(QStringLiteral("&Tentar de novo"), QMessageBox::AcceptRole);
            // The only button with the reject role, which Qt therefore also uses for Esc and the
            // close box: closing the question gives up rather than retrying.
            box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
            box.setDefaultButton(retry);
            box.exec();
            if (box.clickedButton() == retry)
                continue;
            ShowErrorBox(&window,
                         QStringLiteral("A linha desta gravação não foi escrita no índice do histórico; o que o "
                                        "equipamento tinha antes está em ")
                             + ShownPath(kept.File()) + QStringLiteral(", que a lista mostra como sem-registro."));
            return;
        } catch (const FileError& e) {
            // Other file errors are told once and not tried again. The run's result stands either
            // way, since the exchange with the device is over by now.
            ShowErrorBox(&window,
                         QStringLiteral("O histórico não registrou o fim desta gravação (") + FileProblemText(e)
                             + QStringLiteral("); o que o equipamento tinha antes está em ") + ShownPath(kept.File())
                             + u'.');
            return;
        }
    }
}

}

WriteBack::WriteBack(QWidget& window, TfrmProgresso& progress, std::filesystem::path folder, Said said)
    : window_(window)
    , progress_(progress)
    , folder_(std::move(folder))
    , said_(std::move(said))
{
}

void WriteBack::Interrupt()
{
    // Set before the dialog closes, so the code that resumes after its exec already finds the run
    // interrupted.
    interrupted_ = true;
    // With no modal dialog in front the cast gives null and the flag alone ends the run at its
    // next test.
    if (auto* front = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        front->close();
}

void WriteBack::Refuse(const QString& title, const QString& text)
{
    // Modal, so the status line changes only once the person has dismissed the message.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &window_);
    box.exec();
    said_(QStringLiteral("Nada foi gravado."));
}

void WriteBack::Run(const WriteBackSource& source, const QString& port)
{
    // Cleared for each run; a flag left by an earlier one would end this run right after the port
    // question.
    interrupted_ = false;
    // The presence of source.write alone decides between undo and restore. Without it
    // source.backup is dereferenced here and in Check, so the caller must have set one of the two.
    const bool undo = source.write.has_value();
    const QString title = undo ? QStringLiteral("Desfazer gravação") : QStringLiteral("Restaurar de arquivo");
    const QString what = undo ? QStringLiteral("Desfazer ") + Text(WriteName(*source.write))
                              : QStringLiteral("Gravar o bloco de ") + source.fileName + QStringLiteral(" (")
            + Text(Printable(source.backup->identity.Modelo)) + QStringLiteral(", layout ")
            + QString::number(source.backup->identity.VersaoConfig) + QStringLiteral(", ")
            + QString::number(source.backup->identity.Tamanho) + QStringLiteral(" bytes)");
    PortQuestion question(&window_, title, undo ? QStringLiteral("&Desfazer") : QStringLiteral("&Restaurar"),
                          what
                              + QStringLiteral(". O equipamento é lido e conferido antes de qualquer gravação.\n\nEm "
                                               "que porta está o equipamento?"),
                          port);
    // Cancelling leaves lastPort_ and the status line as they were, since both are touched only
    // after an accepted answer.
    if (question.exec() != QDialog::Accepted || interrupted_)
        return;
    lastPort_ = question.Port();
    said_(QString());

    // One connection serves the reading, the write and the restart. Being local to Run, it
    // outlives the workers that use its protocol, each of which is joined within its own step.
    DeviceConnection connection(lastPort_.toStdString());
    try {
        connection.Open();
    } catch (const SerialPortError& e) {
        ShowErrorBox(&window_, QString::fromUtf8(e.what()));
        return;
    }
    const std::optional<HeldByDevice> device = ReadDevice(connection);
    if (!device)
        return;
    const std::optional<Plan> plan = Check(source, *device, title);
    if (!plan)
        return;
    // The changes shown run from the block just read to the planned one. interrupted_ is read
    // after the box has closed, because the window may have begun closing while the question was
    // open.
    if (!Confirmed(window_, title, plan->question,
                   QStringLiteral("O que muda: ") + Text(WriteChangesText(device->identity, device->block, plan->block))
                       + u'.',
                   undo ? QStringLiteral("&Desfazer") : QStringLiteral("&Gravar"))
        || interrupted_) {
        said_(QStringLiteral("Nada foi gravado."));
        return;
    }
    // Comes after the yes and before the write: a declined question adds nothing to the history,
    // and a history that can't be written stops the run with the device untouched.
    std::optional<KeptWrite> kept = KeepHeld(*device, undo ? UndoProgram : RestoreProgram, title);
    if (kept)
        Write(connection, *device, plan->block, *kept, title);
}

std::optional<WriteBack::HeldByDevice> WriteBack::ReadDevice(DeviceConnection& connection)
{
    ThreadLeitura leitura(connection.Protocolo(), progress_);
    // Any result other than mrOk counts as not read, including the dialog being closed before the
    // worker has ended.
    const bool read = progress_.ShowModal() == mrOk;
    // Must come before the test below and before the worker's fields are read: the dialog can
    // close while the worker still runs, and only the join makes Modelo, Buffer and the others
    // stable.
    WaitWithoutFreezing(leitura);
    if (!read || interrupted_) {
        said_(QStringLiteral("Nada foi gravado: o equipamento não foi lido."));
        return std::nullopt;
    }
    return HeldByDevice { { leitura.Modelo.toStdString(), leitura.Versao.toStdString(), leitura.VersaoConfig,
                            leitura.Tamanho },
                          leitura.Buffer };
}

std::optional<WriteBack::Plan> WriteBack::Check(const WriteBackSource& source, const HeldByDevice& device,
                                                const QString& title)
{
    const QString where = QStringLiteral(" no equipamento em ") + lastPort_ + QStringLiteral(" (")
        + DeviceText(device.identity, device.block) + QStringLiteral(")?");
    if (source.write) {
        UndoChoice choice;
        try {
            // The history is opened after the device was read, so the choice weighs the entries as
            // they are now and not as the window's list showed them.
            const History history(folder_);
            choice = ChooseUndoOf(history, history.Entries().entries, *source.write, device.identity, device.block);
        } catch (const FileError& e) {
            Refuse(title,
                   QStringLiteral("O histórico em ") + ShownPath(folder_) + QStringLiteral(" não pode ser lido: ")
                       + FileProblemText(e) + QStringLiteral("; nada foi gravado."));
            return std::nullopt;
        }
        // Kind::Undo is the only kind that lets the run go on; the others end in a refusal that
        // gives the reason.
        if (choice.kind != UndoChoice::Kind::Undo) {
            Refuse(title, UndoRefusal(choice, folder_, device.identity, device.block));
            return std::nullopt;
        }
        // What goes back is the block the chosen write replaced, not the one it wrote.
        return Plan { choice.replaced.block, QStringLiteral("Desfazer ") + Text(WriteName(*source.write)) + where };
    }
    const Backup& backup = *source.backup;
    // An empty text means that the backup fits the device; otherwise the text is the reason and
    // opens the refusal.
    if (const std::string misfit = BackupMisfitText(device.identity, backup.identity); !misfit.empty()) {
        Refuse(title,
               Text(misfit) + QStringLiteral("; nada foi gravado.\n\nEscolha um backup deste equipamento (")
                   + DeviceText(device.identity, device.block) + QStringLiteral(", layout ")
                   + QString::number(device.identity.VersaoConfig) + QStringLiteral(", ")
                   + QString::number(device.identity.Tamanho) + QStringLiteral(" bytes)."));
        return std::nullopt;
    }
    QString question = QStringLiteral("Gravar o backup ") + source.fileName + where;
    // A different Versao is only noted in the question and leaves the decision to the person; it
    // does not stop the restore.
    if (device.identity.Versao != backup.identity.Versao)
        question += QStringLiteral("\n\nNota: a versão do equipamento (") + Text(Printable(device.identity.Versao))
            + QStringLiteral(") difere da do backup (") + Text(Printable(backup.identity.Versao))
            + QStringLiteral(").");
    return Plan { backup.block, question };
}

std::optional<KeptWrite> WriteBack::KeepHeld(const HeldByDevice& device, const char* program, const QString& title)
{
    try {
        History history(folder_);
        KeptWrite kept = history.Keep({ program, lastPort_.toStdString() }, device.identity, device.block);
        // The file has been written at this point, so a folder that could not be synced is only
        // logged and the run goes on.
        if (const auto& unsynced = kept.Unsynced())
            qWarning("KV38T2xxHistorico: %s foi escrito, mas a pasta não pôde ser levada ao disco (%s).",
                     PathText(kept.File()).c_str(), SystemErrorWords(*unsynced).c_str());
        if (const auto& aside = kept.CutLineSetAside())
            qWarning("KV38T2xxHistorico: %s.", CutLineSetAsideText(*aside).c_str());
        return kept;
    } catch (const FileError& e) {
        // One handler serves both cases because only the advice differs: close the program holding
        // the index, or put the folder right. Either way the empty result keeps Run from calling
        // Write.
        const bool inUse = dynamic_cast<const FileInUse*>(&e) != nullptr;
        Refuse(title,
               QStringLiteral("O histórico não pode ser escrito em ") + ShownPath(folder_) + QStringLiteral(": ")
                   + FileProblemText(e) + QStringLiteral(". Nada foi gravado no equipamento.\n\n")
                   + (inUse ? QStringLiteral("Feche o índice historico.csv no programa que o tem aberto (uma "
                                             "planilha, por exemplo) e tente de novo.")
                            : QStringLiteral("Corrija a pasta e tente de novo: esta janela só grava depois de "
                                             "guardar no histórico o que o equipamento tem.")));
        return std::nullopt;
    }
}

void WriteBack::Write(DeviceConnection& connection, const HeldByDevice& device, const std::vector<std::uint8_t>& block,
                      KeptWrite& kept, const QString& title)
{
    // Under the progress dialog; closed early (its close box, or the
    // window closing), the write goes on to its end, and nothing is asked
    // or sent after it.
    CheckedWrite escrita(connection.Protocolo(), block, device.identity, QStringLiteral("Equipamento trocado!"),
                         progress_);
    // The dialog's result only decides whether the restart is asked. The recorded outcome is taken
    // from the worker, so closing the dialog early does not turn a finished write into a failed
    // one.
    const bool saved = progress_.ShowModal() == mrOk;
    WaitWithoutFreezing(escrita);
    RestartResult restart = RestartResult::NotAsked;
    // interrupted_ is tested on both sides of the question: first so that a closing window isn't
    // asked, then because it may have started closing while the question was open.
    if (saved && !interrupted_ && AskToRestart(&window_) && !interrupted_) {
        said_(QStringLiteral("Reiniciando o equipamento..."));
        RestartWorker reinicio(connection.Protocolo());
        WaitWithoutFreezing(reinicio);
        // A port failure is looked at first, so Confirmado counts only when the port held.
        restart = reinicio.FalhaDaPorta ? RestartResult::PortFailed
            : reinicio.Confirmado       ? RestartResult::Confirmed
                                        : RestartResult::Unconfirmed;
        if (reinicio.FalhaDaPorta)
            ShowErrorBox(&window_, QString::fromStdString(*reinicio.FalhaDaPorta));
    }
    // Both workers have been joined, so nothing uses the protocol any more. Closing before Record
    // frees the port while its retry question may stay open for long.
    connection.Close();

    WriteOutcome outcome = WriteOutcomeOf(escrita, restart);
    // The refusal overrides the ending that WriteOutcomeOf gave. The fields hold the identity
    // found just before the write, and the note tells how it differs from the one read earlier.
    if (escrita.Recusado) {
        const DeviceIdentity now { escrita.Modelo.toStdString(), escrita.Versao.toStdString(), escrita.VersaoConfig,
                                   escrita.Tamanho };
        outcome.ending = WriteEnding::Refused;
        outcome.note = "o equipamento mudou entre a leitura e a gravação ("
            + KindDifferences(now, device.identity, "na leitura") + ")";
    }
    // A refused write is recorded too, because KeepHeld has already kept the device's block and
    // that entry still needs its ending.
    Record(window_, kept, block, outcome, folder_);
    if (escrita.Recusado) {
        std::string why = outcome.note;
        // The note starts with a small "o" to fit inside the index line; this copy opens a
        // message, so only its first letter is raised.
        why.front() = 'O';
        Refuse(title,
               Text(why + "; nada foi gravado.\n\nConfira a porta e o equipamento ligado nela, e tente de novo."));
        return;
    }
    // Tested from the surest ending down: confirmed, then possibly saved, and whatever remains is
    // told as not saved.
    const QString how = SaveConfirmed(outcome.ending) ? QStringLiteral("gravado e salvo")
        : outcome.ending == WriteEnding::MaybeSaved   ? QStringLiteral("talvez salvo")
                                                      : QStringLiteral("nada foi salvo");
    const std::string detail = OutcomeDetail(outcome);
    said_(title + QStringLiteral(" em ") + lastPort_ + QStringLiteral(": ") + how
          + (detail.empty() ? QString() : QStringLiteral(" (") + Text(Printable(detail)) + u')') + u'.');
}

void WaitWithoutFreezing(WorkerThread& worker)
{
    // Each round runs a local event loop for about 10 ms and then asks the worker again, so
    // painting, input and queued calls are served meanwhile. A worker that ends after 25 ms is
    // noticed at about the third round.
    while (!worker.Finished()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    worker.WaitFor();
}

QString BackupProblemText(const std::filesystem::path& path, const BackupRefused& error)
{
    // The system's words are used only when the error is a BackupUnreadable that carries a system
    // error; any other refusal is told by its own message, without the path in front.
    if (const auto* unreadable = dynamic_cast<const BackupUnreadable*>(&error); unreadable && unreadable->SystemError())
        return ShownPath(path) + QStringLiteral(": ") + Text(SystemErrorWords(unreadable->SystemError()));
    return Text(Printable(error.what()));
}
