// Through the system's real file calls, which already take UTF-8 names on every system.
#include "platform/path_facts.h"

#include "platform/file_calls.h"

PathFacts platform_path_facts(const std::string& path) {
    EnemyFileFacts facts;
    PathFacts answer;
    answer.error = ENEMY_FILE_SYSTEM_CALLS.path_facts(path.c_str(), &facts);
    if (answer.error != 0) return answer;
    switch (facts.kind) {
    case EnemyFileKind::regular: answer.kind = PathKind::regular; break;
    case EnemyFileKind::folder: answer.kind = PathKind::folder; break;
    default: answer.kind = PathKind::other; break;
    }
    answer.device = facts.device;
    answer.inode = facts.inode;
    answer.size = facts.size;
    return answer;
}
