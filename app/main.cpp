// zupgraf: entry point. The start sequence lives in MAIN (app/start).
int main(int, char**)
{
    return 0;
}
