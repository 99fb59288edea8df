/*
 * Relays TCP connections with a delay while counting the PostgreSQL messages clients send. The
 * accept thread opens a Link per client and starts a relay thread for each direction; a relay
 * reads chunks into its Direction's queue, and its own writer thread sends them when they fall
 * due. m_mutex guards the list of links and the protocol state, each Direction has its own mutex,
 * and m_holdMutex guards the hold on answers. The destructor ends accepting first, then takes the
 * links, wakes and joins their threads, and only then closes the sockets.
 */
#include "LatencyProxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrova::test {
namespace {

using Clock = std::chrono::steady_clock;

// Longest wait in one poll, so that a loop on a silent socket looks at m_stopping again after
// about 50 ms.
constexpr int kPollMs = 50;
// Codes a client sends where the protocol version would stand, to ask for encryption before its
// real startup message.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;

quint32 bigEndian(const unsigned char* bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

bool writeAll(int fd, const char* data, size_t size)
{
    // send may take only part of the data, so the rest goes in further turns. MSG_NOSIGNAL makes a
    // closed peer an error return; without it SIGPIPE could end the test process.
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

// One direction of a connection: chunks read from one socket wait in a queue until their time.
struct Direction {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<Clock::time_point, std::string>> chunks;
    // Reading is over, but chunks may still be queued; the writer sends those before it leaves.
    bool ended = false;
};

struct LatencyProxy::Link {
    int client = -1;
    int server = -1;
    Direction up; // client to server
    Direction down; // server to client
    // What the client's stream holds, read message by message to count them.
    std::string pending;
    bool started = false; // the startup message went by
    bool askedEncryption = false; // an encryption request waits for the server's one-byte answer
    bool encrypted = false; // TLS: nothing more is readable
    // The two relay threads; each joins its own writer before returning, so joining these is
    // enough.
    std::vector<std::thread> threads;
};

LatencyProxy::LatencyProxy(int targetPort, int delayMs) : m_targetPort(targetPort), m_delayMs(delayMs)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 16) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_error = QStringLiteral("proxy : %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (listener >= 0)
            ::close(listener);
        return;
    }
    // Set only after each step above worked, since isRunning() tests it, and before the thread
    // starts, since acceptLoop() polls it.
    m_listener = listener;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LatencyProxy::~LatencyProxy()
{
    m_stopping = true;
    releaseAnswers();
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::unique_ptr<Link>> links;
    {
        // Relays lock m_mutex for each chunk they read, so the list is swapped out and the lock
        // dropped before joining them; keeping it could deadlock.
        std::lock_guard lock(m_mutex);
        links.swap(m_links);
    }
    for (auto& link : links) {
        for (Direction* direction : {&link->up, &link->down}) {
            std::lock_guard queue(direction->mutex);
            direction->ended = true;
            direction->ready.notify_all();
        }
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->server, SHUT_RDWR);
        for (std::thread& thread : link->threads)
            thread.join();
        ::close(link->client);
        ::close(link->server);
    }
    if (m_listener >= 0)
        ::close(m_listener);
}

void LatencyProxy::resetCounts()
{
    m_batches = 0;
    m_statements = 0;
}

void LatencyProxy::holdAnswers()
{
    std::lock_guard lock(m_holdMutex);
    m_holding = true;
    m_heldTooLong = false;
    m_holdLimit = Clock::now() + std::chrono::milliseconds(holdLimitMs);
}

void LatencyProxy::releaseAnswers()
{
    std::lock_guard lock(m_holdMutex);
    m_holding = false;
    m_holdEnded.notify_all();
}

void LatencyProxy::waitWhileHeld()
{
    std::unique_lock lock(m_holdMutex);
    if (!m_holding)
        return;
    // False means the limit passed with the hold still on. Clearing m_holding then lets later
    // answers through at once.
    if (!m_holdEnded.wait_until(lock, m_holdLimit, [this] { return !m_holding || m_stopping; })) {
        m_heldTooLong = true;
        m_holding = false;
    }
}

void LatencyProxy::acceptLoop()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(quint16(m_targetPort));
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            continue;
        }
        // Without TCP_NODELAY small messages could be kept back to be grouped, adding waits beyond
        // the configured delay.
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = server;
        // The Link is on the heap, so this pointer stays valid when m_links grows and moves its
        // unique_ptrs.
        Link* raw = link.get();
        std::lock_guard lock(m_mutex);
        raw->threads.emplace_back([this, raw] { relay(*raw, true); });
        raw->threads.emplace_back([this, raw] { relay(*raw, false); });
        m_links.push_back(std::move(link));
    }
}

// Reads one direction into its queue, while a writer thread sends each chunk when its delay is over.
void LatencyProxy::relay(Link& link, bool fromClient)
{
    Direction& direction = fromClient ? link.up : link.down;
    const int from = fromClient ? link.client : link.server;
    const int to = fromClient ? link.server : link.client;
    std::thread writer([this, &direction, to, fromClient] {
        for (;;) {
            std::unique_lock lock(direction.mutex);
            direction.ready.wait(lock, [&] { return direction.ended || !direction.chunks.empty(); });
            // The wait ends with an empty queue only once reading has ended, so the receiver sees
            // end of stream after the last chunk.
            if (direction.chunks.empty()) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            auto [due, bytes] = std::move(direction.chunks.front());
            direction.chunks.pop_front();
            // Unlocked before sleeping so that the reader can go on queueing. Delays overlap: with
            // 20 ms, chunks read at 0 and 1 ms leave at about 20 and 21.
            lock.unlock();
            std::this_thread::sleep_until(due);
            if (!fromClient)
                waitWhileHeld();
            if (!writeAll(to, bytes.data(), bytes.size()))
                return;
        }
    });
    char buffer[65536];
    while (!m_stopping) {
        pollfd waiting{from, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) == 0)
            continue;
        const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        // Stamped on reading, so a later setDelay() leaves queued chunks alone. The queue stays in
        // order even if the new delay is shorter.
        const auto due = Clock::now() + std::chrono::milliseconds(m_delayMs.load());
        {
            // Counting comes before queueing, so a request is already counted when the server
            // receives it.
            std::lock_guard lock(m_mutex);
            if (fromClient && !link.encrypted) {
                link.pending.append(buffer, size_t(got));
                size_t at = 0;
                for (;;) {
                    const auto* bytes = reinterpret_cast<const unsigned char*>(link.pending.data() + at);
                    const size_t left = link.pending.size() - at;
                    if (!link.started) {
                        // A startup message has no type byte: four bytes of length, which include
                        // themselves, then a four-byte code.
                        if (left < 8)
                            break;
                        const quint32 length = bigEndian(bytes);
                        const quint32 code = bigEndian(bytes + 4);
                        if (left < length)
                            break;
                        at += length;
                        if (code == kSslRequest || code == kGssRequest)
                            link.askedEncryption = true;
                        else
                            link.started = true;
                        continue;
                    }
                    if (left < 5)
                        break;
                    const quint32 length = bigEndian(bytes + 1);
                    // The length leaves out the type byte, hence the 1. A simple query "SELECT 1"
                    // has length 13 (4 + 8 + a final zero) and takes 14 bytes.
                    if (left < length + 1)
                        break;
                    // A pipeline of two Parse messages closed by one Sync counts as 2 statements
                    // and 1 batch; a simple query adds one to both.
                    if (bytes[0] == 'Q') {
                        ++m_statements;
                        ++m_batches;
                    } else if (bytes[0] == 'P') {
                        ++m_statements;
                    } else if (bytes[0] == 'S') {
                        ++m_batches;
                    }
                    at += length + 1;
                }
                // Drops the whole messages and keeps a cut one, whose remaining bytes come with a
                // later chunk.
                link.pending.erase(0, at);
            } else if (!fromClient && link.askedEncryption && !link.started) {
                link.askedEncryption = false;
                // Any other answer, such as 'N', leaves the stream readable, and the next client
                // message is again parsed as a startup.
                link.encrypted = buffer[0] == 'S' || buffer[0] == 'G';
            }
        }
        std::lock_guard lock(direction.mutex);
        direction.chunks.emplace_back(due, std::string(buffer, size_t(got)));
        direction.ready.notify_all();
    }
    {
        std::lock_guard lock(direction.mutex);
        direction.ended = true;
        direction.ready.notify_all();
    }
    writer.join();
}

} // namespace kestrova::test
