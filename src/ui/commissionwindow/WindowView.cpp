#include "ui/commissionwindow/WindowView.h"

#include "commission/RunTexts.h"
#include "ui/commissionwindow/CommissionWindow.h"

#include <QMetaObject>

// One port's lines, each handed to the window with its port.
class WindowView::PortView final : public DeviceWorkView {
public:
    PortView(WindowView& view, std::string port)
        : view_(view)
        , port_(std::move(port))
    {
    }

    // The row's state in the table tells the step and the failure.
    void Step(TransferStep) override {}
    void Maximum(int) override {}
    void Position(int) override {}
    void Failed(const TransferFailure&) override {}
    void Done() override {}
    void Tell(const std::string& line) override
    {
        view_.Post([port = port_, line](CommissionWindow& window) { window.PortSaid(port, line); });
    }

private:
    WindowView& view_;
    std::string port_;
};

WindowView::WindowView(CommissionWindow& window, const Plan& plan, std::filesystem::path report,
                       const std::vector<std::string>& ports)
    : window_(&window)
    , plan_(plan)
    , report_(std::move(report))
{
    for (const std::string& port : ports)
        ports_[port] = std::make_unique<PortView>(*this, port);
}

WindowView::~WindowView() = default;

void WindowView::Post(std::function<void(CommissionWindow&)> call)
{
    // The window is a QObject of the window's thread: a queued call on it
    // runs there, and is dropped with it.
    CommissionWindow* window = window_.data();
    if (window == nullptr)
        return;
    QMetaObject::invokeMethod(
        window, [window, call = std::move(call)] { call(*window); }, Qt::QueuedConnection);
}

void WindowView::Asking(const std::optional<Request>& request)
{
    Post([request](CommissionWindow& window) { window.Asked(request); });
}

DeviceWorkView& WindowView::Port(const std::string& port)
{
    return *ports_.at(port);
}

void WindowView::PortProblem(const std::string& port, const LineSight& sight)
{
    Post([port, sight](CommissionWindow& window) { window.PortTrouble(port, sight); });
}

void WindowView::RowChanged(const RowState& state)
{
    Post([state](CommissionWindow& window) { window.RowStateChanged(state); });
}

void WindowView::ReportNotWritten(const std::string& port, std::size_t row, const FileError& error, ReportLoss loss)
{
    std::string text = ReportLossText(plan_, report_, row, error, loss);
    text[0] = 'O';
    Post([port, text](CommissionWindow& window) { window.PortSaid(port, text); });
}
