"""The whole face as one Cycles scene: plate, keys, lamps, ring lenses and knob caps under one
light rig, seen by a top-down orthographic camera at the layout's scale (one surface unit = two
pixels). Renders the plate alone and the moving parts in each of their states, and writes the
linear renders for cut.py, which cuts the catalogue's pictures from them.

usage: blender -b --factory-startup -P bl_face.py -- finish=modern|vintage out=DIR samples=N
Writes DIR/<render>.npy (linear RGB, top row first) and DIR/regions.json (pixel box of each).
"""
import json
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bmesh  # noqa: E402
import bpy  # noqa: E402
import numpy as np  # noqa: E402
from mathutils import Vector  # noqa: E402

import bl_knob  # noqa: E402
import face_geometry as G  # noqa: E402
import layout as L  # noqa: E402
import plate as P  # noqa: E402
from blender_common import area_light, args, hex_lin, ortho_camera, principled, reset_scene  # noqa: E402
from common import F32, blur, fbm, scratch_mask, smoothstep, streaks  # noqa: E402

A = args()
FINISH = A.get("finish", "modern")
VINT = FINISH == "vintage"
OUT = os.path.abspath(A["out"])
SAMPLES = int(A.get("samples", "24"))
ONLY = A.get("only")
S = 0.01          # Blender units per surface unit
W, H = L.px(L.RECTS["window"])


def at(x, y, z=0.0):
    """Surface units (y down) to scene coordinates (y up)."""
    return Vector((x * S, -y * S, z * S))


def lin(h):
    return hex_lin(h)[:3]


# ------------------------------------------------------------------ render settings
scene = reset_scene()
r = scene.render
r.engine = "CYCLES"
r.resolution_x, r.resolution_y, r.resolution_percentage = W, H, 100
r.film_transparent = False
r.threads_mode = "FIXED"
r.threads = 2
r.use_persistent_data = True
r.image_settings.file_format = "OPEN_EXR"
r.image_settings.color_depth = "32"
r.image_settings.exr_codec = "ZIP"
scene.view_settings.view_transform = "Standard"
c = scene.cycles
c.device = "CPU"
c.samples = SAMPLES
c.use_adaptive_sampling = False    # every pixel takes the same samples in every render, so
c.use_denoising = False            # parts away from a change stay bit-identical to the plate
c.seed = 7
c.max_bounces = 4
c.diffuse_bounces = 2
c.glossy_bounces = 2
c.transmission_bounces = 0
c.transparent_max_bounces = 2
c.caustics_reflective = False
c.caustics_refractive = False
c.sample_clamp_indirect = 2.0
c.blur_glossy = 0.5
c.tile_size = 512

# ------------------------------------------------------------------ plate
Z, dark, glass, screw = P.fields(VINT)
ink = P.ink_layer()
P.check_ink_clear(ink)


def plate_maps():
    """Colour (linear) and surface parameters (metallic, roughness, anisotropy) per pixel."""
    rng = np.random.default_rng(40 + int(VINT))
    brush = 0.05 * streaks((H, W), rng, along=140, across=0.55) + 0.03 * streaks((H, W), rng, along=600, across=4)
    recess = np.clip(-blur(Z, 1.0) / 5.0, 0, 1)
    if not VINT:
        col = np.asarray(lin("#3c3c3e"), F32)[None, None, :] * ((1 + brush) * dark)[..., None]
        metal = np.ones((H, W), F32)
        rough = 0.30 + 0.6 * np.abs(brush)
        aniso = np.full((H, W), 0.8, F32)
        ink_c, glass_c, screw_c = lin("#d4d4cc"), lin("#020203"), lin("#8a8a8c")
        glass_r = 0.05
        k = ink
    else:
        # dark enamel over brass: the brass shows where hands and tools wore the paint off
        pat = fbm((H, W), 260, rng, octaves=5)
        col = np.asarray(lin("#2e2619"), F32)[None, None, :] * ((1 + 0.25 * pat + 0.3 * brush) * dark)[..., None]
        gy, gx = np.gradient(blur(Z, 0.8))
        lips = smoothstep(0.4, 1.6, blur(np.hypot(gx, gy), 1.5))
        worn = lips * smoothstep(0.1, 0.8, fbm((H, W), 50, rng, octaves=4))
        edge = smoothstep(12, 2, np.minimum.reduce([grid_x, grid_y, W - grid_x, H - grid_y]))
        worn = np.maximum(worn, edge * smoothstep(0.0, 0.7, fbm((H, W), 30, rng, octaves=4)))
        sc = scratch_mask((H, W), rng, 1400, 40, width=1, alpha=(0.05, 0.4), bend_sd=0.08)
        sc = np.clip(sc + scratch_mask((H, W), rng, 60, 160, width=1, alpha=(0.05, 0.25), bend_sd=0.05), 0, 1)
        worn = np.clip(blur(worn, 1.0) * 0.9 + sc, 0, 1)
        brass = np.asarray(lin("#a88a55"), F32)[None, None, :] * (1 + 0.5 * brush)[..., None]
        col = col * (1 - worn[..., None]) + brass * worn[..., None]
        # grime settles in the recesses, a greasy haze where hands rest
        grime = recess * smoothstep(-0.2, 0.6, fbm((H, W), 40, rng, octaves=3)) * (1 - glass)
        col *= (1 - 0.6 * grime)[..., None]
        haze = smoothstep(0.1, 0.9, fbm((H, W), 300, rng, octaves=3))
        metal = worn.astype(F32)
        rough = np.clip(0.34 + 0.25 * haze + 0.3 * grime - 0.1 * worn + 0.5 * np.abs(brush), 0, 1)
        aniso = 0.5 * worn
        ink_wear = np.clip(1.5 + 2.4 * fbm((H, W), 14, rng, octaves=3), 0.15, 1) * 0.92
        ink_c, glass_c, screw_c = lin("#d8c894"), lin("#0b0a08"), lin("#b09060")
        glass_r = 0.12    # the glass has fogged
        k = ink * ink_wear
    col = col * (1 - k[..., None]) + np.asarray(ink_c, F32) * k[..., None]
    metal, rough, aniso = metal * (1 - k), rough * (1 - k) + 0.55 * k, aniso * (1 - k)
    g = glass
    col = col * (1 - g[..., None]) + np.asarray(glass_c, F32) * g[..., None]
    metal, rough, aniso = metal * (1 - g), rough * (1 - g) + glass_r * g, aniso * (1 - g)
    s = screw
    col = col * (1 - s[..., None]) + np.asarray(screw_c, F32) * (dark * s)[..., None] / np.maximum(dark, 1e-3)[..., None]
    metal, rough, aniso = np.maximum(metal, s), rough * (1 - s) + 0.3 * s, aniso * (1 - s)
    return col, np.dstack([metal, rough, aniso])


grid_y, grid_x = np.mgrid[0:H, 0:W].astype(F32) + 0.5


def image(name, rgb):
    img = bpy.data.images.new(name, W, H, alpha=False, float_buffer=True)
    img.colorspace_settings.name = "Non-Color"
    rgba = np.concatenate([rgb, np.ones((H, W, 1), F32)], -1)[::-1]
    img.pixels.foreach_set(np.ascontiguousarray(rgba, F32).ravel())
    img.pack()
    return img


def plate_object():
    """A height field with a vertex on every pixel corner."""
    zc = np.pad(Z, 1, mode="edge")
    zc = 0.25 * (zc[:-1, :-1] + zc[1:, :-1] + zc[:-1, 1:] + zc[1:, 1:])     # (H+1, W+1)
    ys, xs = np.mgrid[0:H + 1, 0:W + 1].astype(F32)
    co = np.stack([xs * 0.5 * S, -ys * 0.5 * S, zc * 0.5 * S], -1).reshape(-1, 3)
    i = np.arange((H + 1) * (W + 1)).reshape(H + 1, W + 1)
    quads = np.stack([i[:-1, :-1], i[1:, :-1], i[1:, 1:], i[:-1, 1:]], -1).reshape(-1, 4)
    me = bpy.data.meshes.new("plate")
    me.vertices.add(len(co))
    me.vertices.foreach_set("co", co.ravel())
    me.loops.add(quads.size)
    me.loops.foreach_set("vertex_index", quads.ravel().astype(np.int32))
    me.polygons.add(len(quads))
    me.polygons.foreach_set("loop_start", (np.arange(len(quads)) * 4).astype(np.int32))
    me.polygons.foreach_set("loop_total", np.full(len(quads), 4, np.int32))
    me.polygons.foreach_set("use_smooth", np.ones(len(quads), bool))
    me.update(calc_edges=True)
    col, par = plate_maps()
    mat, p = principled("plate", **{"Specular": 0.5})
    nt = mat.node_tree
    tc = nt.nodes.new("ShaderNodeTexCoord")
    mp = nt.nodes.new("ShaderNodeMapping")
    mp.inputs["Scale"].default_value = (1 / (W * 0.5 * S), 1 / (H * 0.5 * S), 1)
    mp.inputs["Location"].default_value = (0, 1, 0)
    nt.links.new(tc.outputs["Object"], mp.inputs["Vector"])
    texs = []
    for name, arr in (("plate_colour", col), ("plate_surface", par)):
        t = nt.nodes.new("ShaderNodeTexImage")
        t.image = image(name, arr)
        t.interpolation = "Linear"
        t.extension = "EXTEND"
        nt.links.new(mp.outputs["Vector"], t.inputs["Vector"])
        texs.append(t)
    nt.links.new(texs[0].outputs["Color"], p.inputs["Base Color"])
    sep = nt.nodes.new("ShaderNodeSeparateColor")
    nt.links.new(texs[1].outputs["Color"], sep.inputs[0])
    for k, socket in enumerate(("Metallic", "Roughness", "Anisotropic")):
        nt.links.new(sep.outputs[k], p.inputs[socket])
    tangent = nt.nodes.new("ShaderNodeCombineXYZ")     # brushed along x
    tangent.inputs["X"].default_value = 1.0
    nt.links.new(tangent.outputs[0], p.inputs["Tangent"])
    me.materials.append(mat)
    ob = bpy.data.objects.new("plate", me)
    scene.collection.objects.link(ob)
    return ob


# ------------------------------------------------------------------ moving parts
def finish_object(name, bm, mat):
    """Turns a bmesh into an object of the scene with one material."""
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    me.materials.append(mat)
    ob = bpy.data.objects.new(name, me)
    scene.collection.objects.link(ob)
    return ob


def prism(name, outline, z0, z1, bevel, mat):
    """An extruded outline (surface units, y down) from z0 to z1, its rims bevelled."""
    bm = bmesh.new()
    vs = [bm.verts.new(at(x, y, z0)) for x, y in outline]
    f = bm.faces.new(vs)
    if f.normal.z > 0:
        f.normal_flip()
    ext = bmesh.ops.extrude_face_region(bm, geom=[f])
    top = [e for e in ext["geom"] if isinstance(e, bmesh.types.BMVert)]
    bmesh.ops.translate(bm, verts=top, vec=Vector((0, 0, (z1 - z0) * S)))
    ob = finish_object(name, bm, mat)
    me = ob.data
    if bevel > 0:
        m = ob.modifiers.new("bevel", "BEVEL")
        m.width = bevel * S
        m.segments = 4
        m.limit_method = "ANGLE"
        m.angle_limit = math.radians(50)
        m.profile = 0.6
    for poly in me.polygons:
        poly.use_smooth = True
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(50)
    return ob


def flat(name, outline, z, mat):
    bm = bmesh.new()
    vs = [bm.verts.new(at(x, y, z)) for x, y in outline]
    f = bm.faces.new(vs)
    if f.normal.z < 0:
        f.normal_flip()
    return finish_object(name, bm, mat)


def band(name, outer, inner, z, mat):
    """A flat strip between two outlines with the same number of points."""
    bm = bmesh.new()
    vo = [bm.verts.new(at(x, y, z)) for x, y in outer]
    vi = [bm.verts.new(at(x, y, z)) for x, y in inner]
    n = len(vo)
    for j in range(n):
        f = bm.faces.new((vo[j], vo[(j + 1) % n], vi[(j + 1) % n], vi[j]))
        if f.normal.z < 0:
            f.normal_flip()
    return finish_object(name, bm, mat)


def lens_material(name, unlit_hex, lit_hex, strength):
    """Coloured glass over a diffuser: glossy and dark when off; lit from behind, brightest where
    the lens faces the camera. The Value node `name` is the lamp's switch."""
    mat, p = principled(name, **{"Base Color": hex_lin(unlit_hex), "Roughness": 0.18, "Specular": 0.6,
                                 "Clearcoat": 0.6, "Clearcoat Roughness": 0.05})
    nt = mat.node_tree
    mat.cycles.sample_as_light = False   # lit lamps must not change how the rest of the scene is sampled
    em = nt.nodes.new("ShaderNodeEmission")
    em.inputs["Color"].default_value = hex_lin(lit_hex)
    lw = nt.nodes.new("ShaderNodeLayerWeight")
    lw.inputs["Blend"].default_value = 0.5
    fall = nt.nodes.new("ShaderNodeMath")
    fall.operation = "MULTIPLY_ADD"
    nt.links.new(lw.outputs["Facing"], fall.inputs[0])
    fall.inputs[1].default_value = -0.7 * strength
    fall.inputs[2].default_value = strength
    nt.links.new(fall.outputs[0], em.inputs["Strength"])
    add = nt.nodes.new("ShaderNodeAddShader")
    nt.links.new(p.outputs[0], add.inputs[0])
    nt.links.new(em.outputs[0], add.inputs[1])
    on = nt.nodes.new("ShaderNodeValue")
    on.name = name
    on.outputs[0].default_value = 0.0
    mix = nt.nodes.new("ShaderNodeMixShader")
    nt.links.new(on.outputs[0], mix.inputs[0])
    nt.links.new(p.outputs[0], mix.inputs[1])
    nt.links.new(add.outputs[0], mix.inputs[2])
    nt.links.new(mix.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
    return mat


def switch(mat_name, value):
    bpy.data.materials[mat_name].node_tree.nodes[mat_name].outputs[0].default_value = value


def key_material(name):
    if not VINT:
        mat, p = principled(name, **{"Base Color": hex_lin("#222224"), "Roughness": 0.32, "Specular": 0.5,
                                     "Clearcoat": 0.15, "Clearcoat Roughness": 0.3})
    else:   # bakelite, its edges rubbed lighter by years of fingers
        mat, p = principled(name, **{"Base Color": hex_lin("#2c1d14"), "Roughness": 0.22, "Specular": 0.55,
                                     "Clearcoat": 0.5, "Clearcoat Roughness": 0.15})
        nt = mat.node_tree
        geo = nt.nodes.new("ShaderNodeNewGeometry")
        noise = nt.nodes.new("ShaderNodeTexNoise")
        noise.inputs["Scale"].default_value = 180.0
        noise.inputs["Detail"].default_value = 6.0
        tc = nt.nodes.new("ShaderNodeTexCoord")
        nt.links.new(tc.outputs["Object"], noise.inputs["Vector"])
        edge = nt.nodes.new("ShaderNodeMapRange")
        edge.inputs["From Min"].default_value = 0.52
        edge.inputs["From Max"].default_value = 0.62
        nt.links.new(geo.outputs["Pointiness"], edge.inputs["Value"])
        mul = nt.nodes.new("ShaderNodeMath")
        mul.operation = "MULTIPLY"
        nt.links.new(edge.outputs[0], mul.inputs[0])
        nt.links.new(noise.outputs["Fac"], mul.inputs[1])
        mix = nt.nodes.new("ShaderNodeMix")
        mix.data_type = "RGBA"
        nt.links.new(mul.outputs[0], mix.inputs["Factor"])
        mix.inputs[6].default_value = hex_lin("#2c1d14")
        mix.inputs[7].default_value = hex_lin("#6e5038")
        nt.links.new(mix.outputs[2], p.inputs["Base Color"])
    return mat


KEY_MAT = key_material("key")
INK_MAT, _ = principled("key_ink", **{"Base Color": hex_lin("#b9b9b4" if not VINT else "#c8b88a"), "Roughness": 0.5})
BEZEL_MAT, _ = principled("bezel", **{"Base Color": hex_lin("#1a1a1b" if not VINT else "#9a7a48"),
                                      "Metallic": 0.0 if not VINT else 1.0, "Roughness": 0.3})
WARM = "#ffd68a" if not VINT else "#ffc070"
YELLOW = "#fcfb84" if not VINT else "#f6dc78"


class Key:
    """One key: body, light pipe (lit when latched), printed arrow, and the AUTO GAIN lens."""

    def __init__(self, name):
        part, _legend, self.latching = L.KEYS[name]
        self.name = name
        x0, y0, x1, y1 = P.key_body(part)
        rad = P.key_radius(part)
        self.objects = [prism("key_" + name, G.rrect(x0, y0, x1, y1, rad), G.KEY_Z[0], G.KEY_Z[1], 1.3, KEY_MAT)]
        pipe = lens_material("pipe_" + name, "#1c1a12" if not VINT else "#22180e", YELLOW, 6.0)
        outer = G.rrect(x0 + G.PIPE_INSET, y0 + G.PIPE_INSET, x1 - G.PIPE_INSET, y1 - G.PIPE_INSET,
                        max(rad - G.PIPE_INSET, 1.0))
        inner = G.rrect(x0 + G.PIPE_INSET + G.PIPE_W, y0 + G.PIPE_INSET + G.PIPE_W, x1 - G.PIPE_INSET - G.PIPE_W,
                        y1 - G.PIPE_INSET - G.PIPE_W, max(rad - G.PIPE_INSET - G.PIPE_W, 0.5))
        self.objects.append(band("pipe_" + name, outer, inner, G.KEY_Z[1] + 0.02, pipe))
        if name in ("prev", "next"):
            self.objects.append(flat("arrow_" + name, G.arrow((x0 + x1) / 2, (y0 + y1) / 2, name == "next"),
                                     G.KEY_Z[1] + 0.02, INK_MAT))
        if name == "autogain":
            lx, ly = L.AUTOGAIN_LENS
            self.objects.append(prism("bezel", G.circle(lx, ly, G.LENS_BEZEL), G.KEY_Z[1] - 0.5, G.KEY_Z[1] + 0.6,
                                      0.4, BEZEL_MAT))
            lamp = lens_material("lamp_autogain", "#3a2a12", WARM, 14.0)
            self.objects.append(prism("lens", G.circle(lx, ly, G.LENS_R), G.KEY_Z[1], G.KEY_Z[1] + 1.6, 1.4, lamp))
        self.base = [o.location.copy() for o in self.objects]

    def set(self, state, shown=True):
        """up, down or latched (a key that does not latch shows latched as up)."""
        down = state == "down"
        for o, b in zip(self.objects, self.base):
            o.hide_render = not shown
            o.location = b + (at(0, G.DOWN_SHIFT, -G.TRAVEL) if down else Vector())
        switch("pipe_" + self.name, 1.0 if state == "latched" and self.latching else 0.0)


KEYS = {name: Key(name) for name in L.KEYS}

SIZE_LAMPS = []
for k, (bx, by, bw, bh) in enumerate(L.SIZE_LED_BARS):
    m = lens_material("lamp_size%d" % k, "#2a2210" if not VINT else "#2a1c0c", WARM, 10.0)
    SIZE_LAMPS.append(prism("size_lamp%d" % k, G.rrect(bx, by, bx + bw, by + bh, bh / 2 - 0.05), -1.5, -0.3, 0.5, m))

RING_MAT = lens_material("ring", "#241f0e" if not VINT else "#2a1c0c", "#fff6c8" if not VINT else "#ffe7a8", 9.0)
RING_LENSES = []
CAPS = []
cap_mesh = bl_knob.cap_mesh()
for m in bl_knob.cap_materials(FINISH, "pointer"):
    cap_mesh.materials.append(m)
for i, cx in enumerate(L.KNOB_CENTRE_X):
    cy = L.CAP_CENTRE[1]
    for a in G.RING_ANGLES:
        ob = prism("ring_lens", G.ring_lens_outline(cx, cy, a), G.RING_Z[0], G.RING_Z[1], 1.2, RING_MAT)
        RING_LENSES.append(ob)
    cap = bpy.data.objects.new("cap%d" % i, cap_mesh)
    cap.location = at(cx, cy, 0.0)
    cap.scale = (G.CAP_R * S,) * 3
    cap.rotation_euler = (0, 0, math.radians(9.0 * i))   # knurls are not all in step
    scene.collection.objects.link(cap)
    CAPS.append(cap)

PLATE = plate_object()

# ------------------------------------------------------------------ light rig, world, camera
warm = (1.0, 0.95, 0.87) if VINT else (1.0, 0.99, 0.97)
area_light(scene, "key", tuple(at(-700, -900, 1300)), tuple(at(500, 350, 0)), 9.0, 9000, warm, size_y=5.0)
area_light(scene, "fill", tuple(at(2000, 1300, 1500)), tuple(at(600, 400, 0)), 14.0, 2500)
card = area_light(scene, "card", tuple(at(300, 60, 2200)), tuple(at(300, 60, 0)), 22.0, 450, size_y=9.0)
card.rotation_euler.z = math.radians(-30)   # its edge crosses the glass at a slant
w = bpy.data.worlds.new("world")
w.use_nodes = True
# a studio: dark overhead, a bright band low around the horizon that bevels and knurls catch
nt = w.node_tree
tc = nt.nodes.new("ShaderNodeTexCoord")
sep = nt.nodes.new("ShaderNodeSeparateXYZ")
nt.links.new(tc.outputs["Generated"], sep.inputs[0])
ramp = nt.nodes.new("ShaderNodeValToRGB")
els = ramp.color_ramp.elements
els[0].position, els[0].color = 0.0, (0.02, 0.02, 0.02, 1)
els[1].position, els[1].color = 1.0, (0.006, 0.006, 0.006, 1)
for pos, v in ((0.08, 0.14), (0.3, 0.03)):
    e = els.new(pos)
    e.color = (v, v, v, 1)
nt.links.new(sep.outputs["Z"], ramp.inputs["Fac"])
nt.links.new(ramp.outputs["Color"], nt.nodes["Background"].inputs[0])
w.cycles.sample_as_light = False    # glossy rays find the band well enough; sampling it costs more
scene.world = w
ortho_camera(scene, W * 0.5 * S, z=10.0, xy=(W * 0.25 * S, -H * 0.25 * S))


# ------------------------------------------------------------------ states and renders
def state(keys="up", hide_keys=False, lenses=None, cap=False, pointer=False, lamps=()):
    for key in KEYS.values():
        key.set(keys, shown=not hide_keys)
    for ob in RING_LENSES:
        ob.hide_render = lenses is None
    switch("ring", 1.0 if lenses == "lit" else 0.0)
    for ob in CAPS:
        ob.visible_camera = cap      # hidden caps still cast their shadows on the plate
    bpy.data.materials["top"].node_tree.nodes["pointer"].outputs[0].default_value = 1.0 if pointer else 0.0
    switch("lamp_autogain", 1.0 if "autogain" in lamps else 0.0)
    for k in range(4):
        switch("lamp_size%d" % k, 1.0 if k in lamps else 0.0)


regions = {}


def render(name, box):
    """Renders the pixel box (x0, y0, x1, y1; y down) and stores it as linear RGB."""
    if ONLY and name not in ONLY.split(","):
        return
    x0, y0, x1, y1 = box
    r.use_border = box != (0, 0, W, H)
    r.use_crop_to_border = True
    # Blender truncates border * size: half a pixel in makes the box exact
    r.border_min_x, r.border_max_x = (x0 + 0.5) / W, (x1 + 0.5) / W
    r.border_min_y, r.border_max_y = (H - y1 + 0.5) / H, (H - y0 + 0.5) / H
    path = os.path.join(OUT, name + ".exr")
    r.filepath = path
    t = time.time()
    bpy.ops.render.render(write_still=True)
    img = bpy.data.images.load(path)
    w, h = img.size
    assert (w, h) == (x1 - x0, y1 - y0), (name, w, h, box)
    px = np.empty(w * h * 4, np.float32)
    img.pixels.foreach_get(px)
    bpy.data.images.remove(img)
    os.remove(path)
    np.save(os.path.join(OUT, name + ".npy"), px.reshape(h, w, 4)[::-1, :, :3].copy())
    regions[name] = box
    print("RENDER %-22s %5.1f s" % (name, time.time() - t), flush=True)


os.makedirs(OUT, exist_ok=True)
state(hide_keys=True)
render("plate", (0, 0, W, H))
for st in ("up", "down", "latched"):
    for group, box in G.KEY_GROUPS.items():
        state(keys=st)
        render("keys_%s_%s" % (st, group), box)
for st in ("latched", "down"):
    state(keys=st, lamps=("autogain",))
    render("lamp_autogain_" + st, G.LAMP_BOXES["autogain"])
    for half, lit in (("a", (0, 2)), ("b", (1, 3))):
        state(keys=st, lamps=lit)
        render("lamp_size%s_%s" % (half, st), G.LAMP_BOXES["size"])
state(hide_keys=True, lenses="unlit")
render("ring_unlit", G.KNOB_BOX)
state(hide_keys=True, lenses="lit")
render("ring_lit", G.KNOB_BOX)
state(hide_keys=True, cap=True)
render("cap", G.KNOB_BOX)
state(hide_keys=True, cap=True, pointer=True)
render("pointer", G.KNOB_BOX)
with open(os.path.join(OUT, "regions.json"), "w") as f:
    json.dump(regions, f)
