// Which drawing does a 4 in gate valve get?
#include <cstdio>

#include <kovra/kovra.h>

// Opens defaults.tbl and prints the file VALVE picks; a missing component and a pick without a
// match both print "no drawing" and return 1.
int main()
{
    CKovraDefault defaults;
    if (!defaults.OpenDefault("defaults.tbl")) {
        std::fprintf(stderr, "%s\n", defaults.GetLastErrorText());
        return 1;
    }
    CKovraComponent* valve = defaults.GetComponent("VALVE");
    int status = 0;
    const char* file = valve ? valve->GetFile("Type=\"Gate\", Size=4", &status) : nullptr;
    std::printf("%s\n", file ? file : "no drawing");
    return file ? 0 : 1;
}
