// zupgraf: entry point.
#include "app/start.h"
#include "app/tgrafik.h"
#include "platform/fw/application.h"

int main(int argc, char** argv)
{
    fw::Application gui(argc, argv);
    return app::MAIN([] { TGrafik::New(); });
}
