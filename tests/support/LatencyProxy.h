// A TCP forwarder on the loopback for tests and benchmarks, standing for a network between the
// program and its PostgreSQL server: every connection it accepts on 127.0.0.1 is relayed to a
// port of 127.0.0.1, each chunk held back by a delay in each direction, and the protocol
// messages the client sends are counted (statements, request batches) while they are readable
// (not once TLS starts). It stops, cutting its connections, with the object.
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::test {

class LatencyProxy {
public:
    // Listens on an ephemeral port of 127.0.0.1; on failure isRunning() is false and error() says why.
    LatencyProxy(int targetPort, int delayMs);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    bool isRunning() const { return m_listener >= 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The delay of each direction, for the chunks read from now on (a round trip is twice it).
    void setDelay(int delayMs) { m_delayMs = delayMs; }
    int delay() const { return m_delayMs; }

    struct Counts {
        // Requests the client sent for the server to answer at once: a simple query, or the Sync
        // that ends an extended-protocol batch (one per pipeline, however many statements it holds).
        int batches = 0;
        // Statements: simple queries and parsed (extended-protocol) statements.
        int statements = 0;
    };
    Counts counts() const { return {m_batches.load(), m_statements.load()}; }
    void resetCounts();

    // Holds back every answer of the server until released, so that a test sees whether an
    // action waits for one: an action that does stays blocked until the hold ends by itself
    // after holdLimitMs, which heldTooLong() then tells.
    void holdAnswers();
    void releaseAnswers();
    bool heldTooLong() const { return m_heldTooLong; }
    static constexpr int holdLimitMs = 10000;

private:
    struct Link;
    void acceptLoop();
    void relay(Link& link, bool fromClient);
    void waitWhileHeld();

    int m_listener = -1;
    int m_port = 0;
    int m_targetPort = 0;
    std::atomic<int> m_delayMs;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_batches{0};
    std::atomic<int> m_statements{0};
    QString m_error;
    std::mutex m_holdMutex;
    std::condition_variable m_holdEnded;
    bool m_holding = false;
    std::chrono::steady_clock::time_point m_holdLimit;
    std::atomic<bool> m_heldTooLong{false};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Link>> m_links;
    std::thread m_acceptor;
};

} // namespace kestrova::test
