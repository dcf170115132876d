// Placeholder translation unit; the resource collection is added by the build.
namespace velmor_resources_anchor {
int anchor = 0;
}
