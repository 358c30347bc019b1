// The termios port on a pseudo-terminal of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "link/serialport.h"

namespace {

// Owns the master side of a pseudo-terminal. The slave path stays empty if opening, granting or
// unlocking fails, and the fixture asserts on that.
class TPty {
public:
    TPty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = ::ptsname(master);
    }
    ~TPty() { CloseMaster(); }
    TPty(const TPty &) = delete;
    TPty &operator=(const TPty &) = delete;

    void CloseMaster()
    {
        // Setting -1 keeps the destructor from closing the same descriptor again. Closing the
        // master is how the tests hang up the line.
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void Send(const std::string &s) { ASSERT_EQ(::write(master, s.data(), s.size()), ssize_t(s.size())); }
    // What the port wrote, waiting up to waitMs for `n` bytes.
    std::string Receive(std::size_t n, int waitMs = 1000)
    {
        std::string out;
        while (out.size() < n) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                break;
            char buf[256];
            const ssize_t got = ::read(master, buf, sizeof buf);
            if (got <= 0)
                break;
            out.append(buf, static_cast<std::size_t>(got));
        }
        return out;
    }

    int master = -1;
    std::string slave;
};

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double CpuMs()
{
    // Process CPU time, used to tell a blocking wait from a busy loop.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class TermiosPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(pty.master, 0);
        ASSERT_FALSE(pty.slave.empty());
        ASSERT_TRUE(port->Open(pty.slave));
        port->Setup(9600, 1);
    }
    TPty pty;
    // Declared after pty, so the port is destroyed, and the slave closed, before the master.
    std::unique_ptr<ISerialPort> port = MakeTermiosPort();
};

}   // namespace

TEST(TermiosPort, OpenFailsForMissingDeviceAndStaysClosed)
{
    auto port = MakeTermiosPort();
    EXPECT_FALSE(port->Open("/nonexistent/tty-for-test"));
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->Handle(), 0);
    uint8_t b = 0;
    // ReadByte gives -1 on error, 0 on a time-out and 1 when a byte was read.
    EXPECT_EQ(port->ReadByte(b, 10), -1);
    EXPECT_EQ(port->Write("x"), -1);
}

TEST_F(TermiosPortTest, OpensWithoutBecomingControllingTerminalAndIsRaw)
{
    EXPECT_TRUE(port->IsOpen());
    EXPECT_GT(port->Handle(), 0);
    // Raw: no echo, CR not turned into LF, no line buffering.
    termios t{};
    ASSERT_EQ(::tcgetattr(port->Handle(), &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));

    pty.Send("\nAB\r");
    std::string got;
    uint8_t b = 0;
    // Reads until a 200 ms wait brings nothing.
    while (port->ReadByte(b, 200) == 1)
        got += static_cast<char>(b);
    EXPECT_EQ(got, "\nAB\r");
    EXPECT_EQ(pty.Receive(1, 100), "");   // nothing echoed back

    // The slave is not our controlling terminal.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty >= 0) {
        char name[64] = {};
        ::ttyname_r(tty, name, sizeof name);
        EXPECT_NE(std::string(name), pty.slave);
        ::close(tty);
    }
}

TEST_F(TermiosPortTest, ModemLinesRefusedOnPseudoTerminalButLinkWorks)
{
    // A pseudo-terminal has no modem lines: the calls fail, nothing else does.
    EXPECT_FALSE(port->SetDTR(true));
    EXPECT_FALSE(port->SetRTS(true));
    EXPECT_FALSE(port->GetCTS());
    EXPECT_EQ(port->Write("\nQALL\r"), 6);
    EXPECT_EQ(pty.Receive(6), "\nQALL\r");
}

TEST_F(TermiosPortTest, ReadWaitsWithoutSpinningAndReturnsOnData)
{
    uint8_t b = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuMs();
    EXPECT_EQ(port->ReadByte(b, 300), 0);
    const double wallMs = MsSince(t0);
    // 5 ms of slack below the 300 ms wait.
    EXPECT_GE(wallMs, 295);
    EXPECT_LT(wallMs, 600);
    EXPECT_LT(CpuMs() - cpu0, 30) << "the wait must block, not spin";

    pty.Send("Z");
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(port->ReadByte(b, 300), 1);
    EXPECT_EQ(b, 'Z');
    EXPECT_LT(MsSince(t1), 100);
}

TEST_F(TermiosPortTest, FlushInputDropsWaitingBytes)
{
    pty.Send("old reply\r");
    ::usleep(20000);
    port->FlushInput();
    uint8_t b = 0;
    EXPECT_EQ(port->ReadByte(b, 50), 0);
    pty.Send("N");
    EXPECT_EQ(port->ReadByte(b, 200), 1);
    EXPECT_EQ(b, 'N');
}

TEST_F(TermiosPortTest, HangUpIsAnErrorNotAHang)
{
    pty.CloseMaster();
    uint8_t b = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // With the master closed, the read fails well before its 300 ms limit and marks the port lost.
    EXPECT_EQ(port->ReadByte(b, 300), -1);
    EXPECT_LT(MsSince(t0), 200);
    EXPECT_TRUE(port->Lost());
}

TEST(TermiosPort, LostOnlyWhenTheDeviceGoes)
{
    // Silence, a refused modem line and a read time-out are no loss; the other
    // end closing is, whether a write or a read meets it first.
    for (const bool writeFirst : {true, false}) {
        SCOPED_TRACE(writeFirst);
        TPty pty;
        ASSERT_GE(pty.master, 0);
        auto port = MakeTermiosPort();
        ASSERT_TRUE(port->Open(pty.slave));
        port->Setup(9600, 1);
        uint8_t b = 0;
        // None of these events counts as a loss: a time-out, refused modem-line calls, a flush and
        // a successful write.
        EXPECT_EQ(port->ReadByte(b, 50), 0);
        port->SetRTS(true);
        port->GetCTS();
        port->FlushInput();
        EXPECT_EQ(port->Write("\n\r"), 2);
        EXPECT_FALSE(port->Lost());

        pty.CloseMaster();
        if (writeFirst)
            EXPECT_EQ(port->Write("\nQALL\r"), -1);
        else
            EXPECT_EQ(port->ReadByte(b, 300), -1);
        EXPECT_TRUE(port->Lost());

        // A new opening starts afresh.
        TPty other;
        // Opening again clears the lost state.
        ASSERT_TRUE(port->Open(other.slave));
        EXPECT_FALSE(port->Lost());
    }
}

TEST_F(TermiosPortTest, CloseReleasesTheHandle)
{
    const int fd = port->Handle();
    port->Close();
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->Handle(), 0);
    // fcntl on a released descriptor fails with -1.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    port.reset();   // closing twice is harmless
}

TEST(TermiosPort, ReopenedPseudoTerminalKeepsWorkingThoughItRefusesSevenBits)
{
    // A pseudo-terminal keeps 8 data bits without parity and, once raw, may refuse
    // the unchanged request outright: every opening must still give a raw line.
    TPty pty;
    ASSERT_GE(pty.master, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto port = MakeTermiosPort();
        ASSERT_TRUE(port->Open(pty.slave));
        // Setup returns false here, yet the line is still raw and passes bytes unchanged.
        EXPECT_FALSE(port->Setup(9600, 1)) << "the refusal is reported, not hidden";
        termios t{};
        ASSERT_EQ(::tcgetattr(port->Handle(), &t), 0);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        pty.Send("\r\n");
        uint8_t a = 0, b = 0;
        ASSERT_EQ(port->ReadByte(a, 200), 1);
        ASSERT_EQ(port->ReadByte(b, 200), 1);
        EXPECT_EQ(a, '\r');   // no CR-to-LF translation
        EXPECT_EQ(b, '\n');
    }
}
