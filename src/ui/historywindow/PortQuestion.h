#pragma once

#include <QDialog>
#include <QString>

class PortPicker;
class QPushButton;

// Asks for the port of the device to write: a port picker like the main
// window's, the port given preselected where it is listed, the action's
// button the default one and "Cancelar" beside it. The action's button
// waits for a port to be picked.
class PortQuestion final : public QDialog {
    Q_OBJECT

public:
    // title: the window's caption; action: the button's text ("&Desfazer");
    // what: a line on what is about to happen.
    PortQuestion(QWidget* parent, const QString& title, const QString& action, const QString& what,
                 const QString& port);

    // The port picked.
    QString Port() const;

    PortPicker* Picker() const { return picker_; }
    QPushButton* ActionButton() const { return action_; }

private:
    PortPicker* picker_;
    QPushButton* action_;
};
