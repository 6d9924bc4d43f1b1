#include "EngineFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <atomic>
#include <thread>
#include <vector>

#include <Message.h>
#include <OS.h>

#include "EngineMessages.h"
#include "FakeClock.h"
#include "FakeSocket.h"

namespace {

const char* const kCheckRequest
	= "GET / HTTP/1.1\r\n"
	  "Host: 127.0.0.1\r\n"
	  "User-Agent: BeZorver v0.2a - zorve@example.org\r\n"
	  "Connection: close\r\n"
	  "Pragma: no-cache\r\n"
	  "\r\n";

const char* const kUpdateRequest
	= "GET /nic/update?system=dyndns&hostname=home.example.org&myip=203.0.113.7"
	  "&wildcard=OFF&mx=&backmx=NO&offline=NO HTTP/1.1\r\n"
	  "Host: localhost\r\n"
	  "Authorization: Basic c29tZW9uZTpzZWNyZXQ=\r\n"
	  "User-Agent: BeZorver v0.2a - zorve@example.org\r\n"
	  "Connection: close\r\n"
	  "Pragma: no-cache\r\n"
	  "\r\n";

using Server = LoopbackHttpServer;

} // namespace

class EngineCycleTest : public EngineFixture {};

TEST_F(EngineCycleTest, NewEngineIsIdleWithEmptyLog)
{
	EXPECT_FALSE(fEngine->fBusy);
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
	EXPECT_EQ(fEngine->LogText(), "");
}

TEST_F(EngineCycleTest, NewAddressIsRecordedAndUpdatedByteForByte)
{
	WritePrefs();
	fBehaviour.answers = {Server::Answer(Server::kAnswerGood, "203.0.113.7")};
	ApplyBehaviour();
	set_fake_time(utc_time(2026, 12, 7, 9, 5, 3));
	ASSERT_EQ(IpCache(), "0.0.0.0");

	std::string printed = Run(MSG_CHECK_IP);

	std::vector<std::string> requests = fServer.Requests();
	ASSERT_EQ(requests.size(), 2u);
	EXPECT_EQ(requests[0], kCheckRequest);
	EXPECT_EQ(requests[1], kUpdateRequest);
	EXPECT_EQ(fEngine->LogText(),
		"7/12/2026-9:5:3 Your new IpAddress is : 203.0.113.7\n"
		"7/12/2026-9:5:3 Ip Changed 203.0.113.7");
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
	EXPECT_FALSE(fEngine->fBusy);
	EXPECT_EQ(IpCache(), "203.0.113.7");

	// The diagnostics show the request without its credentials.
	EXPECT_NE(printed.find("Resolving ip address...\n"), std::string::npos);
	EXPECT_NE(printed.find("Request : GET /nic/update?system=dyndns"), std::string::npos);
	EXPECT_NE(printed.find("Authorization: Basic ********\r\n"), std::string::npos);
	EXPECT_EQ(printed.find("c29tZW9uZTpzZWNyZXQ="), std::string::npos);
}

TEST_F(EngineCycleTest, EveryPageStyleWithAMarkerYieldsTheBareAddress)
{
	for (Server::CheckPageStyle style :
		{Server::kCheckPageToday, Server::kCheckPageBlankBreak, Server::kCheckPageNewlineBreak}) {
		WritePrefs();
		fBehaviour.checkPageStyle = style;
		fBehaviour.answers = {Server::Answer(Server::kAnswerGood, "203.0.113.7")};
		ApplyBehaviour();
		Run(MSG_CHECK_IP);
		EXPECT_EQ(IpCache(), "203.0.113.7") << "style " << style;
		EXPECT_EQ(fEngine->fCheckResult, 0);
	}
}

TEST_F(EngineCycleTest, MissingMarkerForgetsTheAddressSilently)
{
	for (Server::CheckPageStyle style :
		{Server::kCheckPageNoMarker, Server::kCheckPageMarkerWithoutBlank}) {
		WritePrefs([](CPreferences& prefs) { prefs.fIpCache = "198.51.100.1"; });
		fBehaviour.checkPageStyle = style;
		ApplyBehaviour();
		fServer.ClearRecords();
		Run(MSG_CHECK_IP);
		EXPECT_EQ(fEngine->fCheckResult, -1);
		EXPECT_EQ(IpCache(), "0.0.0.0");
		EXPECT_EQ(fEngine->LogText(), "");
		EXPECT_EQ(fServer.CountRequests(), 1);
	}

	// The next good check finds a change and queues an update.
	fBehaviour.checkPageStyle = Server::kCheckPageToday;
	fBehaviour.answers = {Server::Answer(Server::kAnswerNochg, "203.0.113.7")};
	ApplyBehaviour();
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fServer.CountRequests(), 3);
	EXPECT_NE(fEngine->LogText().FindFirst("Not Changed (same ip) 203.0.113.7"), B_ERROR);
}

TEST_F(EngineCycleTest, UnchangedAddressIsLoggedAndNotUpdated)
{
	WritePrefs([](CPreferences& prefs) { prefs.fIpCache = "203.0.113.7"; });
	set_fake_time(utc_time(2026, 12, 31, 23, 59, 59));
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->LogText(), "31/12/2026-23:59:59 Ip not changed !\n");
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fServer.CountRequests(), 1);
}

TEST_F(EngineCycleTest, AddressOfTheWrongShapeIsRefused)
{
	for (const char* address : {"256.1.1.1", "1.2.3", "a.b.c.d", "1.2.3.4.5", ""}) {
		WritePrefs([](CPreferences& prefs) { prefs.fIpCache = "198.51.100.1"; });
		fBehaviour.address = address;
		ApplyBehaviour();
		{
			fEngine->Lock();
			fEngine->fLogText = "";
			fEngine->Unlock();
		}
		Run(MSG_CHECK_IP);
		EXPECT_EQ(fEngine->fCheckResult, -1) << address;
		EXPECT_EQ(IpCache(), "198.51.100.1");
		BString log = fEngine->LogText();
		BString expected(" Ip Corrupted : ");
		expected << address << "\n";
		EXPECT_NE(log.FindFirst(expected), B_ERROR) << log.String();
	}
}

TEST_F(EngineCycleTest, RefusedConnectionsAreLogged)
{
	uint16 port = fServer.Port();
	fServer.Stop();
	WritePrefs([port](CPreferences& prefs) {
		prefs.fPort = port;
		prefs.fIpCache = "203.0.113.7";
	});
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, -1);
	Run(MSG_UPDATE);
	EXPECT_EQ(fEngine->fUpdateResult, -1);
	BString log = fEngine->LogText();
	EXPECT_NE(log.FindFirst(" Error IpCheck-Server InitCheck()\n"), B_ERROR);
	EXPECT_NE(log.FindFirst(" Error Server Connection\n"), B_ERROR);
	EXPECT_TRUE(log.FindLast(" Error Send update-string") == log.Length() - 25) << log.String();
}

TEST_F(EngineCycleTest, NoTrafficForABadServerNameOrCachedAddress)
{
	WritePrefs([](CPreferences& prefs) { prefs.fCheckIpServer = "127.0.0.1\r\nX-Evil: 1"; });
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, -1);

	WritePrefs([](CPreferences& prefs) {
		prefs.fIpCache = "203.0.113.7";
		prefs.fDynDnsServer = "";
	});
	Run(MSG_UPDATE);
	EXPECT_EQ(fEngine->fUpdateResult, -1);

	// A secure server's port is a number from 1 to 65535, and it names no path.
	for (const char* server : {"https://", "https://localhost:0", "https://localhost:65536",
			 "https://localhost:", "https://localhost:80x", "https://localhost/nic/update"}) {
		WritePrefs([server](CPreferences& prefs) {
			prefs.fIpCache = "203.0.113.7";
			prefs.fDynDnsServer = server;
		});
		Run(MSG_UPDATE);
		EXPECT_EQ(fEngine->fUpdateResult, -1) << server;
	}

	WritePrefs();
	Run(MSG_UPDATE);
	WritePrefs([](CPreferences& prefs) { prefs.fIpCache = "1.2.3.4 HTTP/1.1\r\nX: y"; });
	Run(MSG_UPDATE);

	EXPECT_EQ(fServer.CountConnections(), 0);
	BString log = fEngine->LogText();
	EXPECT_NE(log.FindFirst(" Error bad server name\n"), B_ERROR);
	EXPECT_NE(log.FindFirst(" Error not good Ip in cache : 0.0.0.0\n"), B_ERROR);
	EXPECT_NE(log.FindFirst(" Error not good Ip in cache : 1.2.3.4 HTTP/1.1\r\nX: y\n"), B_ERROR);
}

// Every byte outside the unreserved set is encoded, commas excepted; ordinary values go as
// stored.
TEST_F(EngineCycleTest, QueryValuesAreAlwaysValidInTheRequestLine)
{
	WritePrefs([](CPreferences& prefs) {
		prefs.fIpCache = "203.0.113.7";
		prefs.fHost = "a.example.org,b.example.org&x=1 #?+%\xe9\"<>\\^`{|};/:@!$'()*[]";
		prefs.fWildcard = 1;
		prefs.fBackMx = 2;
		prefs.fOffline = -1;
		prefs.fMx = "mx-1.Example_org~";
		prefs.fSystem = "custom";
	});
	fBehaviour.answers = {"good 203.0.113.7", "nochg 203.0.113.7"};
	ApplyBehaviour();
	Run(MSG_UPDATE);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
	std::string request = fServer.LastRequest();
	EXPECT_EQ(request.substr(0, request.find("\r\n")),
		"GET /nic/update?system=custom&hostname=a.example.org,b.example.org%26x%3D1%20%23%3F%2B"
		"%25%E9%22%3C%3E%5C%5E%60%7B%7C%7D%3B%2F%3A%40%21%24%27%28%29%2A%5B%5D"
		"&myip=203.0.113.7&wildcard=ON&mx=mx-1.Example_org~&backmx=NO&offline=NO HTTP/1.1");

	// Only exactly 1 is on, for each of the three.
	WritePrefs([](CPreferences& prefs) {
		prefs.fIpCache = "203.0.113.7";
		prefs.fWildcard = 2;
		prefs.fBackMx = 1;
		prefs.fOffline = 1;
	});
	Run(MSG_UPDATE);
	request = fServer.LastRequest();
	EXPECT_NE(request.find("&wildcard=OFF&mx=&backmx=YES&offline=YES HTTP/1.1\r\n"),
		std::string::npos)
		<< request;
}

// A page whose address is empty is no success, even when the cache is empty too; a good
// address equal to the cache still is.
TEST_F(EngineCycleTest, EmptyAddressIsNeverASuccess)
{
	WritePrefs([](CPreferences& prefs) { prefs.fIpCache = ""; });
	fBehaviour.checkPage.rawReply
		= "HTTP/1.1 200 OK\r\nContent-Length: 24\r\n\r\nCurrent IP Address: <br>";
	ApplyBehaviour();
	set_fake_time(utc_time(2026, 12, 7, 9, 5, 3));
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, -1);
	EXPECT_EQ(fEngine->LogText(), "7/12/2026-9:5:3 Ip Corrupted : \n");
	EXPECT_EQ(IpCache(), "");
	EXPECT_EQ(fServer.CountRequests(), 1);

	WritePrefs([](CPreferences& prefs) { prefs.fIpCache = "203.0.113.7"; });
	fBehaviour.checkPage.rawReply.clear();
	fBehaviour.checkPageStyle = Server::kCheckPageBlankBreak;
	ApplyBehaviour();
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fEngine->LogText(),
		"7/12/2026-9:5:3 Ip Corrupted : \n7/12/2026-9:5:3 Ip not changed !\n");
}

// A chunked page reads as its body, even when a chunk ends inside the address.
TEST_F(EngineCycleTest, ChunkedCheckPageIsReadAsOnePage)
{
	for (size_t chunkSize : {0, 80, 7}) {
		WritePrefs();
		fBehaviour.checkPage.framing = Server::kFramingChunked;
		fBehaviour.checkPage.chunkSize = chunkSize;
		ApplyBehaviour();
		Run(MSG_CHECK_IP);
		EXPECT_EQ(fEngine->fCheckResult, 0) << chunkSize;
		EXPECT_EQ(IpCache(), "203.0.113.7") << chunkSize;
	}
}

// Only the low 16 bits of "port" count.
TEST_F(EngineCycleTest, PortAbove65535IsTakenModulo65536)
{
	WritePrefs([this](CPreferences& prefs) { prefs.fPort = 65536 * 3 + fServer.Port(); });
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
	EXPECT_EQ(fServer.CountRequests(), 2);
}

// The drawing libraries come with the first text or image: a cycle loads none of them.
TEST_F(EngineCycleTest, CycleLoadsNoDrawingLibrary)
{
	WritePrefs();
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
	std::ifstream maps("/proc/self/maps");
	std::string line;
	int mappings = 0;
	while (std::getline(maps, line)) {
		mappings++;
		for (const char* library : {"libbe_drawing", "libfreetype", "libpng"})
			EXPECT_EQ(line.find(library), std::string::npos) << line;
	}
	EXPECT_GT(mappings, 0);
}

// A short send of the check is logged without a line break and the check goes on.
TEST_F(EngineCycleTest, ShortSendOfTheCheckIsLoggedAndTheCheckGoesOn)
{
	WritePrefs();
	set_fake_time(utc_time(2026, 12, 7, 9, 5, 3));
	shorten_next_sends(1);
	Run(MSG_CHECK_IP);
	shorten_next_sends(0);
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fEngine->LogText(),
		"7/12/2026-9:5:3 Error Send ip-check request"
		"7/12/2026-9:5:3 Your new IpAddress is : 203.0.113.7\n"
		"7/12/2026-9:5:3 Ip Changed 203.0.113.7");
	EXPECT_EQ(IpCache(), "203.0.113.7");
}

// An update endpoint that could not get a new socket (no descriptor left) recovers at the
// next update instead of failing until the engine is made anew.
TEST_F(EngineCycleTest, UpdateEndpointRecoversFromAFailedReopen)
{
	// The connect is refused; the endpoint's new socket after it finds the descriptor limit
	// lowered to what is open.
	uint16 port = fServer.Port();
	fServer.Stop();
	WritePrefs([port](CPreferences& prefs) {
		prefs.fIpCache = "203.0.113.7";
		prefs.fPort = port;
	});
	limit_next_socket();
	Run(MSG_UPDATE);
	EXPECT_EQ(fEngine->fUpdateResult, -1);
	EXPECT_NE(fEngine->fServerEndpoint.InitCheck(), B_OK) << "the reopen should have failed";

	ASSERT_EQ(fServer.Start(port), B_OK);
	fEngine->Lock();
	fEngine->fLogText = "";
	fEngine->Unlock();
	Run(MSG_UPDATE);
	EXPECT_EQ(fEngine->fUpdateResult, 0) << fEngine->LogText().String();
	EXPECT_EQ(fServer.CountRequests(), 1);
	EXPECT_EQ(fEngine->LogText().FindFirst("Error Server InitCheck()"), B_ERROR);
}

TEST_F(EngineCycleTest, FailedUpdateIsRetriedOnlyByForce)
{
	WritePrefs();
	fBehaviour.answers = {Server::Answer(Server::kAnswerBadauth)};
	ApplyBehaviour();
	Run(MSG_CHECK_IP);
	EXPECT_EQ(fEngine->fCheckResult, 0);
	EXPECT_EQ(fEngine->fUpdateResult, -1);

	Run(MSG_CHECK_IP);
	EXPECT_EQ(fServer.CountRequests(), 3);
	EXPECT_EQ(fEngine->fUpdateResult, -1);

	fBehaviour.answers = {Server::Answer(Server::kAnswerGood, "203.0.113.7")};
	ApplyBehaviour();
	Run(MSG_UPDATE);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
}

TEST_F(EngineCycleTest, BusyWhileAnExchangeRunsAndOtherCodesChangeNothing)
{
	WritePrefs([](CPreferences& prefs) { prefs.fTimeOut = 1; });
	fBehaviour.checkPage.fault = Server::kFaultStall;
	ApplyBehaviour();

	fEngine->PostMessage(MSG_CHECK_IP);
	bool sawBusy = false;
	bigtime_t deadline = system_time() + 5000000;
	while (!sawBusy && system_time() < deadline) {
		sawBusy = fEngine->fBusy;
		snooze(1000);
	}
	EXPECT_TRUE(sawBusy);
	Run('othr');
	EXPECT_FALSE(fEngine->fBusy);
	EXPECT_EQ(fEngine->fCheckResult, -1);
	EXPECT_EQ(fEngine->fUpdateResult, 0);
}
