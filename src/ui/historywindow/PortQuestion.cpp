/*
 * Builds a dialog that asks for a serial port and answers through accept or reject; the caller
 * reads the choice with Port() after an accept.
 */
#include "PortQuestion.h"

#include "ui/widgets/FixedDialog.h"
#include "ui/widgets/PortPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

PortQuestion::PortQuestion(QWidget* parent, const QString& title, const QString& action, const QString& what,
                           const QString& port)
    : QDialog(parent)
    , picker_(new PortPicker(this))
    , action_(new QPushButton(action, this))
{
    setWindowTitle(title);
    auto* explanation = new QLabel(what, this);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);
    auto* portLabel = new QLabel(QStringLiteral("&Porta serial:"), this);
    portLabel->setBuddy(picker_);
    picker_->setMinimumWidth(181);
    picker_->Preselect(port);

    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    action_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    action_->setDefault(true);
    // Set once by hand, because Preselect has run before the signal is connected. An index of -1
    // means that no port is picked; 0 is the first in the list and already enough.
    action_->setEnabled(picker_->currentIndex() >= 0);
    connect(picker_, &QComboBox::currentIndexChanged, this, [this](int index) { action_->setEnabled(index >= 0); });
    connect(action_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(picker_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(action_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(portRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // The size is settled once the layout is filled and the minimum width is known, and only then
    // is the fixed border applied.
    adjustSize();
    ApplyFixedDialogBorder(this);
    picker_->setFocus();
}

// Meant for after an accept, when the button's rule has made sure that a port is picked.
QString PortQuestion::Port() const
{
    return picker_->currentText();
}
