"""What the content tools add to every unit's look."""


def outline_solid_parts(node):
    """Gives every solid part of a unit a dark outline, so towers and creeps
    stand out from the ground at the strategy camera's distance. See-through
    parts (shields, the discs under drones) keep none. Works in place."""
    for c in node.get("components", []):
        if c.get("type") != "MeshRenderer":
            continue
        mats = c["fields"].get("materials", [])
        if mats and mats[0].get("blend", "Opaque") == "Opaque":
            c["fields"]["outline"] = True
    for child in node.get("children", []):
        outline_solid_parts(child)
    return node
