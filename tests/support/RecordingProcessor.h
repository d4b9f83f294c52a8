// A control processor that records every report: the sender, its name, and what the test reads at that moment.
#pragma once

#include "widgets/Control.h"
#include "widgets/ControlProcessor.h"

#include <functional>
#include <string>
#include <vector>

namespace wd::test {

class RecordingProcessor final : public ControlProcessor {
public:
    struct Report {
        Control* sender;
        std::wstring name;
    };

    void controlChanged(Control& sender) override {
        reports.push_back(Report{&sender, sender.name});
        if (onReport) onReport(sender);
    }

    std::size_t count() const { return reports.size(); }

    std::vector<Report> reports;
    // Called on each report, so a test can read the sender's state as the processor sees it.
    std::function<void(Control&)> onReport;
};

} // namespace wd::test
