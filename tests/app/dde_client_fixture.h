// The application with a DDE client window of our own in the same process: the test's directory
// is the current one while it runs ("temp.txt" goes to the current directory).
#pragma once

#include "app/ddeclient.h"
#include "platform/fw/twindow.h"

#include "tests/app/app_fixture.h"

#include <filesystem>
#include <memory>

// Lets pending messages run a few times over.
inline void pump(int turns = 5)
{
    for (int i = 0; i < turns; ++i)
        SysRefresh();
}

class DdeClientFixture : public AppFixture {
protected:
    // The application built with the test's directory as the current one.
    void SetUp() override
    {
        AppFixture::SetUp();
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        start();
    }
    void TearDown() override
    {
        endClient();
        finish();
        std::filesystem::current_path(oldCwd);
        AppFixture::TearDown();
    }

    // The client window and its conversation object for "zupgrafik" (not yet connected).
    void makeClient()
    {
        fw::WindowArgs a;
        a.cCaption = "client";
        clientWnd = fw::TWindow::New(a);
        client = TDdeClient::New(clientWnd, "zupgrafik", "zupgrafik");
    }
    // Ends the client's conversation and its window.
    void endClient()
    {
        if (client)
            client->End();
        pump();
        if (clientWnd)
            clientWnd->Destroy();
        clientWnd.reset();
        client.reset();
    }

    std::filesystem::path oldCwd;
    std::shared_ptr<fw::TWindow> clientWnd;
    std::shared_ptr<TDdeClient> client;
};
