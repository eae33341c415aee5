#include "RunTool.h"

#include "TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args,
                const std::string& input, const std::string& outputPath) {
    TempDir captures;
    const std::string inPath = captures.Write("in", input);
    const std::string outPath = outputPath.empty() ? captures.Path() + "/out" : outputPath;
    const std::string errPath = captures.Path() + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    ToolRun run;
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    if (outputPath.empty())
        run.out = TempDir::Read(outPath);
    run.err = TempDir::Read(errPath);
    return run;
}

std::string DamagedLexicon() {
    return LexiconBytes(4, std::string("\xE1\x01"
                                       "b"
                                       "\xE3\x00"
                                       "\xFF\x01",
                                       7));
}
