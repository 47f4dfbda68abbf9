#pragma once
// The program's resources: files of res/ embedded into the binary at build time. The build
// registers them with the program's module; lookup goes by numeric id and type.
//
// What a resource's bytes are:
//   Bitmap     the DIB of a .bmp file without its 14-byte file header (header, colour
//              table, rows), as a bitmap resource is stored
//   GroupIcon  a whole .ico file (directory and images)
//   RcData     the bytes of the file as they are (e.g. the desktop icon as PNG)
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/raster_types.h"

enum class ResourceType : std::uint32_t {
    Bitmap = 2,
    Icon = 3,
    Dialog = 5,
    RcData = 10,
    GroupIcon = 14,
};

struct EmbeddedResource {
    std::uint32_t type;  // a ResourceType value
    std::uint32_t id;
    const std::uint8_t* bytes;
    std::size_t size;
};

// Adds a table of resources to the program's module. Made by the generated code of res/ as
// a static object, so linking the resources is all it takes; the table must outlive the
// program's use of it.
class ResourceTableRegistration {
public:
    ResourceTableRegistration(const EmbeddedResource* table, std::size_t count);
    ResourceTableRegistration(const ResourceTableRegistration&) = delete;
    ResourceTableRegistration& operator=(const ResourceTableRegistration&) = delete;

    const EmbeddedResource* table;
    std::size_t count;
    const ResourceTableRegistration* next;
};

// The program's module: the owner of every embedded resource.
Module* ProgramModule();

// The resource of that type and name, or null. A null module means the program's module.
// String names match no embedded resource (all are numbered).
const EmbeddedResource* FindResource(Module* module, ResourceName name, ResourceType type);

// The resource's bytes; empty for a null resource. They stay valid for the program's life.
std::span<const std::uint8_t> ResourceBytes(const EmbeddedResource* resource);
