// TDdeClient: the client side of a DDE conversation with another program's server.
//
// New adds the service and topic atoms and installs the window's ACK and DATA hooks.
// Activate broadcasts the INITIATE and waits up to nTimeOut seconds for an answer; Execute,
// Request and Poke send one transaction each and wait up to nTimeOut seconds (0: no wait,
// the answer is taken in when it comes). The outcome of the last transaction is nAck:
// 0 acknowledged, 1 busy, 2 negative, 3 no answer in time; nRetCode is the application
// return code of the last poke's answer, cData the text of the last request's data.
//
// A server in another process answers through the DDE transport, so its answers take a
// moment: give Activate and the transactions a time-out there.
#pragma once

#include "platform/rt/value.h"
#include "platform/win/wintypes.h"

#include <memory>
#include <string>

namespace fw {
class TWindow;
}

class TDdeClient : public std::enable_shared_from_this<TDdeClient> {
public:
    static std::shared_ptr<TDdeClient> New(const std::shared_ptr<fw::TWindow>& oWnd, const std::string& cService,
                                           const std::string& cTopic);
    ~TDdeClient();

    bool Activate(double nTimeOut = 0);
    bool Execute(const std::string& cCommand, double nTimeOut = 2);
    bool Request(int nFormat, const std::string& cItem, double nTimeOut = 0);
    bool Request(const std::string& cItem, double nTimeOut = 0) { return Request(CF_TEXT, cItem, nTimeOut); }
    // nFormat has no effect: the block is always CF_TEXT.
    bool Poke(int nFormat, const std::string& cItem, const std::string& cData, double nTimeOut = 0);
    bool Poke(const std::string& cItem, const std::string& cData, double nTimeOut = 0)
    {
        return Poke(CF_TEXT, cItem, cData, nTimeOut);
    }
    bool End();

    LRESULT DDE_ACK(WPARAM wParam, LPARAM lParam);
    LRESULT DDE_DATA(WPARAM wParam, LPARAM lParam);

    std::shared_ptr<fw::TWindow> oWnd;
    ATOM hService = 0;
    ATOM hTopic = 0;
    ATOM hItem = 0;
    HWND hWndServer = 0;
    bool lActive = false;
    int nAck = 0;
    int nRetCode = 0;
    bool lCommand = false;
    rt::Value cData;
    HGLOBAL hData = 0;

    // The number of the last DDE message that a client sent (one value for all clients).
    static UINT LastMessage();

private:
    HWND clientWindow() const;
    bool waitAnswer(double nTimeOut);
};
