/*
 * Runs a plan on its own thread and tells the window about it through a view that posts. Begin
 * starts the thread; the destructor asks it to stop and joins it, so the members it uses outlive
 * it.
 */
#include "ui/commissionwindow/CommissionSession.h"

#include "commission/RunTexts.h"
#include "files/FileError.h"
#include "ui/commissionwindow/CommissionWindow.h"

// view_ reads ports_ after the move into it, which works because ports_ is declared first.
CommissionSession::CommissionSession(CommissionWindow& window, const Plan& plan, const std::filesystem::path& report,
                                     std::vector<std::string> ports, std::optional<std::filesystem::path> history)
    : plan_(plan)
    , report_(report, plan)
    , ports_(std::move(ports))
    , history_(std::move(history))
    , view_(window, plan, report, ports_)
{
}

CommissionSession::~CommissionSession()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void CommissionSession::Begin()
{
    thread_ = std::thread([this] { Run(); });
}

void CommissionSession::Run()
{
    CommissionOptions options;
    options.history = history_;
    options.program = "KV38T2xxComissionamento";
    options.stopRequested = [this] { return stop_.load(); };
    const CommissionEnding ending = CommissionRun(plan_, report_, ports_, options, view_).Run();
    std::string note;
    try {
        report_.Finish();
    } catch (const FileError& e) {
        note = "Nota: " + ReportNotRewrittenText(e);
    }
    // This is the thread's last act, because Ended destroys the session and the destructor joins
    // this thread.
    view_.Post([ending, note](CommissionWindow& window) { window.Ended(ending, note); });
}
