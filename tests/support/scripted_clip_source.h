#pragma once

#include "core/async/thread_reply.h"
#include "platform/clipboard.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel::test {

// Another program's clipboard as a paste reads it: what it offers, answered when the test says or
// never, and each request counted.
class ScriptedClipSource final : public IClipSource {
public:
    // Without an offer the owner never says what it offers; without a value it never gives one (or
    // fails as `missing` says).
    std::optional<ClipOffer> offer;
    std::map<ClipFormat, QByteArray> values;
    ClipProblem missing = ClipProblem::noAnswer;
    // Held back until the test lets the formats go.
    std::optional<ThreadReply<void>> held;
    int formatsAsked = 0;
    std::vector<ClipFormat> valuesRead;

    QCoro::Task<ClipOffer> formats() override
    {
        ++formatsAsked;
        if (held) {
            ThreadReply<void> waiting = *held;
            co_await waiting;
        }
        if (!offer) {
            ClipOffer none;
            none.problem = ClipProblem::noAnswer;
            co_return none;
        }
        ClipOffer known = *offer;
        co_return known;
    }
    QCoro::Task<ClipRead> read(ClipFormat format, qint64 maxBytes) override
    {
        valuesRead.push_back(format);
        const auto found = values.find(format);
        if (found == values.end())
            co_return ClipRead::failed("no value", missing);
        if (found->second.size() > maxBytes)
            co_return ClipRead::failed("too large", ClipProblem::tooLarge);
        co_return ClipRead::of(found->second);
    }
};

// A clipboard that hands out one source, as a test set it up.
class ScriptedClipboard final : public IClipboard {
public:
    void write(std::vector<ClipItem>) override {}
    std::shared_ptr<IClipSource> read() override { return source; }

    std::shared_ptr<ScriptedClipSource> source = std::make_shared<ScriptedClipSource>();
};

} // namespace vandrel::test
