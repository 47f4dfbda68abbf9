/*
 * Keeps the program's one module as a chain of registered resource tables and searches that chain
 * for a numbered resource of a given type. Each registration object links itself in front of the
 * chain when it is constructed. FindResource therefore walks the most recently registered table
 * first and returns the first entry whose type and id both match. An id that appears in two tables
 * resolves to the newer table's entry.
 */
#include "platform/resources.h"

#include <cstring>

struct Module {
    const ResourceTableRegistration* tables = nullptr;  // newest first
};

namespace {

// Constant-initialised, so registrations made during static initialisation find it ready
// whatever the order in which the objects are constructed.
constinit Module programModule;

}  // namespace

ResourceTableRegistration::ResourceTableRegistration(const EmbeddedResource* resources, std::size_t entries)
    : table(resources), count(entries), next(programModule.tables) {
    // Only the pointer to this object is kept, so the registration must stay alive for as long as
    // lookups can reach it.
    programModule.tables = this;
}

Module* ProgramModule() { return &programModule; }

const EmbeddedResource* FindResource(Module* module, ResourceName name, ResourceType type) {
    if (!module) module = &programModule;
    // Any module other than the program's own finds nothing.
    if (module != &programModule || !name.IsNumeric()) return nullptr;
    for (const ResourceTableRegistration* tables = module->tables; tables; tables = tables->next) {
        for (std::size_t i = 0; i < tables->count; ++i) {
            const EmbeddedResource& resource = tables->table[i];
            if (resource.type == static_cast<std::uint32_t>(type) && resource.id == name.id) return &resource;
        }
    }
    return nullptr;
}

std::span<const std::uint8_t> ResourceBytes(const EmbeddedResource* resource) {
    if (!resource) return {};
    return {resource->bytes, resource->size};
}
