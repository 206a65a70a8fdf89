#include "ScriptedSlave.h"

namespace rtutest {

void ScriptedSlave::play(std::vector<Exchange> script)
{
    finish();
    heard_.clear();
    thread_ = std::thread([this, script = std::move(script)] {
        for (const auto& exchange : script) {
            Heard heard;
            heard.request = pty_.receive(exchange.requestBytes, kRequestWait);
            heard.arrived = Clock::now();
            const bool whole = heard.request.size() == exchange.requestBytes;
            if (whole && !exchange.reply.empty()) {
                heard.replied = Clock::now();
                pty_.send(exchange.reply);
            }
            heard_.push_back(std::move(heard));
            if (!whole) return;
        }
    });
}

std::vector<ScriptedSlave::Heard> ScriptedSlave::finish()
{
    if (thread_.joinable()) thread_.join();
    return heard_;
}

} // namespace rtutest
