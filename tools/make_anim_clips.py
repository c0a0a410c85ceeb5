#!/usr/bin/env python3
"""Writes the game's animation clips into content/animation/clips/ as small JSON files.

Clips are authored here as a few poses per bone (time, euler degrees) so the motion reads like
a keyframe sheet; the script only formats them. Humanoid angles follow the bind pose: arms out
to the sides (+Z roll lowers the left arm, -Z the right), legs down (-X pitch swings a leg
forward), spine up (+X pitch leans forward). Run it from the repository root:

    python3 tools/make_anim_clips.py
"""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "animation", "clips")


def fmt_num(v):
    v = round(float(v), 4)
    return str(int(v)) if v == int(v) else repr(v)


def fmt_keys(keys, indent):
    pad = " " * indent
    return "[\n" + ",\n".join(pad + "  [" + ", ".join(fmt_num(x) for x in k) + "]" for k in keys) + "\n" + pad + "]"


def write_clip(clip):
    """Formats one clip: one key per line, everything else compact."""
    lines = ["{"]
    head = []
    for key in ("name", "rig", "length", "loop"):
        if key in clip:
            head.append(f'  "{key}": {json.dumps(clip[key])}')
    lines.append(",\n".join(head))
    parts = []
    if clip.get("bones"):
        bones = []
        for bone, tracks in clip["bones"].items():
            tr = []
            for kind in ("rotation", "position"):
                if kind in tracks:
                    tr.append(f'      "{kind}": ' + fmt_keys(tracks[kind], 6))
            bones.append(f'    "{bone}": {{\n' + ",\n".join(tr) + "\n    }")
        parts.append('  "bones": {\n' + ",\n".join(bones) + "\n  }")
    if clip.get("rootMotion"):
        rm = []
        for kind, keys in clip["rootMotion"].items():
            rm.append(f'    "{kind}": ' + (fmt_keys(keys, 4) if isinstance(keys, list) else json.dumps(keys)))
        parts.append('  "rootMotion": {\n' + ",\n".join(rm) + "\n  }")
    if clip.get("events"):
        ev = ["    " + json.dumps(e) for e in clip["events"]]
        parts.append('  "events": [\n' + ",\n".join(ev) + "\n  ]")
    if clip.get("curves"):
        cv = []
        for name, c in clip["curves"].items():
            cv.append(f'    "{name}": {{ "interpolation": "{c["interpolation"]}", "keys": ' + fmt_keys(c["keys"], 4) + " }")
        parts.append('  "curves": {\n' + ",\n".join(cv) + "\n  }")
    text = lines[0] + "\n" + lines[1] + (",\n" + ",\n".join(parts) if parts else "") + "\n}\n"
    json.loads(text)  # the formatter must write valid JSON
    with open(os.path.join(OUT, clip["name"] + ".json"), "w") as f:
        f.write(text)


def rot(*keys):
    return {"rotation": [list(k) for k in keys]}


def loop_keys(length, poses):
    """poses: list of (fraction, x, y, z); the first pose is repeated at the end of the loop."""
    keys = [[f * length, x, y, z] for f, x, y, z in poses]
    keys.append([length] + list(poses[0][1:]))
    return keys


def mirror(poses, shift=0.5):
    """The other side's keys: half a cycle later, yaw and roll mirrored."""
    out = []
    for f, x, y, z in poses:
        out.append(((f + shift) % 1.0, x, -y, -z))
    out.sort()
    return out


# Arms held forward the zombie way: the left arm yawed +75, the right -75, both drooping a bit.
ARMS_FORWARD_L = (10, 75, 20)
ARMS_FORWARD_R = (10, -75, -20)


def step_pulses(length, times, width=0.08):
    """A "ComChannel1" curve for the footstep link: 2 for `width` seconds from each foot strike,
    0 between, so each strike is a new command (weighted down in a blend it still reads 1)."""
    keys = []
    for t in times:
        if t > 0:
            keys.append([t - 0.01, 0])
        keys += [[t, 2], [t + width, 2], [t + width + 0.01, 0]]
    keys.append([length, 0])
    return {"ComChannel1": {"interpolation": "linear", "keys": keys}}


def locomotion(name, length, speed, thigh, knee, lean, bob, arm_swing, steps=True):
    """A two-step gait cycle: left heel strike at 0, right at half the cycle."""
    left_thigh = [(0.0, -thigh, 0, 0), (0.25, 0, 0, 0), (0.5, thigh * 0.8, 0, 0), (0.75, -thigh * 0.3, 0, 0)]
    left_knee = [(0.0, 5, 0, 0), (0.25, 10, 0, 0), (0.5, 20, 0, 0), (0.75, knee, 0, 0)]
    left_foot = [(0.0, -10, 0, 0), (0.25, 0, 0, 0), (0.5, 15, 0, 0), (0.75, 5, 0, 0)]
    ax, ay, az = ARMS_FORWARD_L
    bx, by, bz = ARMS_FORWARD_R
    clip = {
        "name": name, "rig": "humanoid", "length": length, "loop": True,
        "bones": {
            "Hips": {
                "rotation": loop_keys(length, [(0.0, 0, 4, 0), (0.5, 0, -4, 0)]),
                "position": [[0, 0, 0.95 - bob, 0], [length * 0.25, 0, 0.95, 0], [length * 0.5, 0, 0.95 - bob, 0],
                             [length * 0.75, 0, 0.95, 0], [length, 0, 0.95 - bob, 0]],
            },
            "Spine": rot(*loop_keys(length, [(0.0, lean, -4, 0), (0.5, lean, 4, 0)])),
            "Chest": rot(*loop_keys(length, [(0.0, lean * 0.5, -3, 2), (0.5, lean * 0.5, 3, -2)])),
            "Head": rot(*loop_keys(length, [(0.0, -lean * 0.6, 5, 6), (0.5, -lean * 0.6, -5, 4)])),
            "LeftUpperLeg": rot(*loop_keys(length, left_thigh)),
            "LeftLowerLeg": rot(*loop_keys(length, left_knee)),
            "LeftFoot": rot(*loop_keys(length, left_foot)),
            "RightUpperLeg": rot(*loop_keys(length, mirror(left_thigh))),
            "RightLowerLeg": rot(*loop_keys(length, mirror(left_knee))),
            "RightFoot": rot(*loop_keys(length, mirror(left_foot))),
            "LeftUpperArm": rot(*loop_keys(length, [(0.0, ax + arm_swing, ay, az), (0.5, ax - arm_swing, ay, az)])),
            "LeftLowerArm": rot(*loop_keys(length, [(0.0, 0, 10, 0), (0.5, 0, 20, 0)])),
            "RightUpperArm": rot(*loop_keys(length, [(0.0, bx - arm_swing, by, bz), (0.5, bx + arm_swing, by, bz)])),
            "RightLowerArm": rot(*loop_keys(length, [(0.0, 0, -20, 0), (0.5, 0, -10, 0)])),
        },
        "rootMotion": {"position": [[0, 0, 0, 0], [length, 0, 0, speed * length]]},
    }
    if steps:
        clip["events"] = [{"time": 0.0, "function": "FootStep", "value": 0},
                          {"time": length * 0.5, "function": "FootStep", "value": 1}]
        clip["curves"] = step_pulses(length, [0.0, length * 0.5])
    return clip


def idle():
    length = 2.4
    ax, ay, az = ARMS_FORWARD_L
    bx, by, bz = ARMS_FORWARD_R
    return {
        "name": "zombie_idle", "rig": "humanoid", "length": length, "loop": True,
        "bones": {
            "Hips": {"position": [[0, 0, 0.94, 0], [1.2, 0, 0.925, 0], [2.4, 0, 0.94, 0]]},
            "Spine": rot(*loop_keys(length, [(0.0, 8, 0, 2), (0.5, 11, 0, -2)])),
            "Chest": rot(*loop_keys(length, [(0.0, 4, 0, 0), (0.5, 7, 0, 0)])),
            "Neck": rot(*loop_keys(length, [(0.0, 5, 0, 0), (0.5, 2, 0, 0)])),
            "Head": rot(*loop_keys(length, [(0.0, -5, 10, 12), (0.35, -2, -5, 8), (0.7, -6, 5, 14)])),
            "Jaw": rot(*loop_keys(length, [(0.0, 5, 0, 0), (0.5, 12, 0, 0)])),
            "LeftUpperLeg": rot([0, -4, 0, 3]),
            "LeftLowerLeg": rot([0, 8, 0, 0]),
            "RightUpperLeg": rot([0, 2, 0, -3]),
            "RightLowerLeg": rot([0, 5, 0, 0]),
            "LeftUpperArm": rot(*loop_keys(length, [(0.0, ax, ay - 10, az + 30), (0.5, ax + 5, ay - 15, az + 35)])),
            "LeftLowerArm": rot([0, 0, 15, 0]),
            "RightUpperArm": rot(*loop_keys(length, [(0.0, bx, by + 10, bz - 30), (0.5, bx + 5, by + 15, bz - 35)])),
            "RightLowerArm": rot([0, 0, -15, 0]),
        },
    }


def attack(side):
    """A one-armed swipe: wind up, strike (the hand hurts while its curve is above 0.9), recover."""
    length = 1.2
    sign = 1 if side == "Left" else -1
    arm, fore, hand = f"{side}UpperArm", f"{side}LowerArm", f"{side}Hand"
    other = "RightUpperArm" if side == "Left" else "LeftUpperArm"
    ox, oy, oz = ARMS_FORWARD_R if side == "Left" else ARMS_FORWARD_L
    return {
        "name": f"zombie_attack_{side.lower()}", "rig": "humanoid", "length": length, "loop": False,
        "bones": {
            "Spine": rot([0, 10, 0, 0], [0.4, 5, -20 * sign, 0], [0.6, 20, 25 * sign, 0], [1.2, 10, 0, 0]),
            "Chest": rot([0, 5, 0, 0], [0.4, 0, -15 * sign, 0], [0.6, 10, 20 * sign, 0], [1.2, 5, 0, 0]),
            arm: rot([0, 10, 75 * sign, 20 * sign], [0.4, -60, 40 * sign, 10 * sign], [0.6, 30, 95 * sign, 30 * sign],
                     [0.8, 40, 80 * sign, 40 * sign], [1.2, 10, 75 * sign, 20 * sign]),
            fore: rot([0, 0, 10 * sign, 0], [0.4, 0, 60 * sign, 0], [0.6, 0, 5 * sign, 0], [1.2, 0, 10 * sign, 0]),
            hand: rot([0, 0, 0, 0], [0.4, -20, 0, 0], [0.6, 30, 0, 0], [1.2, 0, 0, 0]),
            other: rot([0, ox, oy, oz], [0.6, ox + 20, oy, oz - 20 * sign], [1.2, ox, oy, oz]),
        },
        "curves": {f"{side}Hand": {"interpolation": "linear",
                                   "keys": [[0, 0], [0.45, 0], [0.5, 1], [0.7, 1], [0.75, 0], [1.2, 0]]}},
    }


def feed():
    length = 2.0
    return {
        "name": "zombie_feed", "rig": "humanoid", "length": length, "loop": True,
        "bones": {
            "Hips": {"position": [[0, 0, 0.45, 0], [length, 0, 0.45, 0]], "rotation": [[0, 20, 0, 0]]},
            "Spine": rot(*loop_keys(length, [(0.0, 35, 0, 0), (0.5, 45, 0, 0)])),
            "Chest": rot(*loop_keys(length, [(0.0, 20, 0, 0), (0.5, 25, 0, 0)])),
            "Head": rot(*loop_keys(length, [(0.0, 20, -10, 0), (0.25, 35, 5, 0), (0.5, 20, 10, 0), (0.75, 35, -5, 0)])),
            "Jaw": rot(*loop_keys(length, [(0.0, 0, 0, 0), (0.25, 25, 0, 0), (0.5, 0, 0, 0), (0.75, 25, 0, 0)])),
            "LeftUpperLeg": rot([0, -110, 0, 10]),
            "LeftLowerLeg": rot([0, 130, 0, 0]),
            "RightUpperLeg": rot([0, -30, 0, -10]),
            "RightLowerLeg": rot([0, 120, 0, 0]),
            "LeftUpperArm": rot(*loop_keys(length, [(0.0, 40, 70, 40), (0.5, 50, 60, 50)])),
            "LeftLowerArm": rot(*loop_keys(length, [(0.0, 0, 60, 0), (0.5, 0, 90, 0)])),
            "RightUpperArm": rot(*loop_keys(length, [(0.0, 50, -60, -50), (0.5, 40, -70, -40)])),
            "RightLowerArm": rot(*loop_keys(length, [(0.0, 0, -90, 0), (0.5, 0, -60, 0)])),
        },
    }


def hit(direction):
    """A short flinch away from the blow, then back to the held pose."""
    length = 0.7
    # (spine pitch, spine roll, head pitch, head yaw) at the peak of the flinch
    peak = {"front": (-25, 0, -20, 0), "back": (30, 0, 15, 0), "left": (0, -25, 0, -25), "right": (0, 25, 0, 25)}[direction]
    sp, sr, hp, hy = peak
    return {
        "name": f"zombie_hit_{direction}", "rig": "humanoid", "length": length, "loop": False,
        "bones": {
            "Spine": rot([0, 8, 0, 0], [0.15, sp, 0, sr], [0.7, 8, 0, 0]),
            "Chest": rot([0, 4, 0, 0], [0.15, sp * 0.5, 0, sr * 0.5], [0.7, 4, 0, 0]),
            "Head": rot([0, -5, 0, 0], [0.12, hp, hy, 0], [0.7, -5, 0, 0]),
            "LeftUpperArm": rot([0, 10, 75, 20], [0.15, -10, 40, 50], [0.7, 10, 75, 20]),
            "RightUpperArm": rot([0, 10, -75, -20], [0.15, -10, -40, -50], [0.7, 10, -75, -20]),
        },
    }


def crawl():
    length = 1.6
    return {
        "name": "zombie_crawl", "rig": "humanoid", "length": length, "loop": True,
        "bones": {
            "Hips": {"position": loop_keys(length, [(0.0, 0, 0.22, 0), (0.5, 0, 0.24, 0)]),
                     "rotation": loop_keys(length, [(0.0, 85, 6, 0), (0.5, 85, -6, 0)])},
            "Spine": rot(*loop_keys(length, [(0.0, 0, -6, 0), (0.5, 0, 6, 0)])),
            "Head": rot([0, -70, 0, 0]),
            "LeftUpperArm": rot(*loop_keys(length, [(0.0, -40, 70, 10), (0.5, 20, 60, 30)])),
            "LeftLowerArm": rot(*loop_keys(length, [(0.0, 0, 10, 0), (0.5, 0, 70, 0)])),
            "RightUpperArm": rot(*loop_keys(length, [(0.0, 20, -60, -30), (0.5, -40, -70, -10)])),
            "RightLowerArm": rot(*loop_keys(length, [(0.0, 0, -70, 0), (0.5, 0, -10, 0)])),
            "LeftUpperLeg": rot(*loop_keys(length, [(0.0, 5, 0, 5), (0.5, 0, 0, 8)])),
            "RightUpperLeg": rot(*loop_keys(length, [(0.0, 0, 0, -8), (0.5, 5, 0, -5)])),
        },
        "rootMotion": {"position": [[0, 0, 0, 0], [length, 0, 0, 0.5]]},
        "events": [{"time": 0.0, "function": "FootStep", "value": 0}, {"time": 0.8, "function": "FootStep", "value": 1}],
        "curves": step_pulses(length, [0.0, 0.8]),
    }


def stand_up(side):
    """From lying face down (front) or on the back to standing."""
    length = 2.2
    lying = 90 if side == "front" else -90
    return {
        "name": f"zombie_standup_{side}", "rig": "humanoid", "length": length, "loop": False,
        "bones": {
            "Hips": {"position": [[0, 0, 0.12, 0], [0.8, 0, 0.3, 0], [1.5, 0, 0.55, 0], [2.2, 0, 0.94, 0]],
                     "rotation": [[0, lying, 0, 0], [0.8, lying * 0.6, 0, 0], [1.5, 30, 0, 0], [2.2, 0, 0, 0]]},
            "Spine": rot([0, 0, 0, 0], [0.8, 20, 0, 0], [1.5, 40, 0, 0], [2.2, 8, 0, 0]),
            "Head": rot([0, -lying * 0.5, 0, 0], [1.0, -20, 0, 0], [2.2, -5, 0, 0]),
            "LeftUpperLeg": rot([0, 0, 0, 5], [0.8, -90, 0, 10], [1.5, -80, 0, 5], [2.2, -4, 0, 3]),
            "LeftLowerLeg": rot([0, 0, 0, 0], [0.8, 120, 0, 0], [1.5, 90, 0, 0], [2.2, 8, 0, 0]),
            "RightUpperLeg": rot([0, 0, 0, -5], [0.8, -40, 0, -10], [1.5, -90, 0, -5], [2.2, 2, 0, -3]),
            "RightLowerLeg": rot([0, 0, 0, 0], [0.8, 100, 0, 0], [1.5, 110, 0, 0], [2.2, 5, 0, 0]),
            "LeftUpperArm": rot([0, 0, 0, 80], [0.8, 60, 30, 70], [1.5, 20, 60, 40], [2.2, 10, 75, 20]),
            "RightUpperArm": rot([0, 0, 0, -80], [0.8, 60, -30, -70], [1.5, 20, -60, -40], [2.2, 10, -75, -20]),
        },
    }


def rise():
    """Rising from the ground: crouched low with the hands pushing off, then up to standing."""
    length = 3.0
    return {
        "name": "zombie_rise", "rig": "humanoid", "length": length, "loop": False,
        "bones": {
            "Hips": {"position": [[0, 0, 0.35, 0], [1.0, 0, 0.45, 0], [2.0, 0, 0.75, 0], [3.0, 0, 0.95, 0]],
                     "rotation": [[0, 45, 0, 0], [1.0, 40, 0, 0], [2.0, 20, 0, 0], [3.0, 0, 0, 0]]},
            "Spine": rot([0, 35, 0, 0], [1.0, 30, 0, 0], [2.0, 20, 0, 0], [3.0, 8, 0, 0]),
            "Chest": rot([0, 20, 0, 0], [1.5, 15, 0, 0], [3.0, 4, 0, 0]),
            "Head": rot([0, 30, 0, 0], [1.2, -10, 10, 0], [2.2, -25, -10, 0], [3.0, -5, 0, 0]),
            "LeftUpperLeg": rot([0, -110, 0, 8], [1.0, -100, 0, 8], [2.0, -60, 0, 5], [3.0, -4, 0, 3]),
            "LeftLowerLeg": rot([0, 130, 0, 0], [1.0, 120, 0, 0], [2.0, 70, 0, 0], [3.0, 8, 0, 0]),
            "RightUpperLeg": rot([0, -110, 0, -8], [1.0, -100, 0, -8], [2.0, -55, 0, -5], [3.0, 2, 0, -3]),
            "RightLowerLeg": rot([0, 130, 0, 0], [1.0, 120, 0, 0], [2.0, 65, 0, 0], [3.0, 5, 0, 0]),
            "LeftUpperArm": rot([0, 60, 10, 70], [1.0, 40, 40, 50], [2.0, 20, 70, 30], [3.0, 10, 75, 20]),
            "RightUpperArm": rot([0, 60, -10, -70], [1.0, 40, -40, -50], [2.0, 20, -70, -30], [3.0, 10, -75, -20]),
        },
    }


def scream():
    length = 2.0
    return {
        "name": "zombie_scream", "rig": "humanoid", "length": length, "loop": False,
        "bones": {
            "Spine": rot([0, 8, 0, 0], [0.3, -10, 0, 0], [1.7, -12, 0, 0], [2.0, 8, 0, 0]),
            "Chest": rot([0, 4, 0, 0], [0.3, -15, 0, 0], [1.7, -15, 0, 0], [2.0, 4, 0, 0]),
            "Neck": rot([0, 5, 0, 0], [0.3, -20, 0, 0], [1.7, -20, 0, 0], [2.0, 5, 0, 0]),
            "Head": rot([0, -5, 0, 0], [0.3, -30, 0, 0], [1.0, -32, 5, 0], [1.7, -30, -5, 0], [2.0, -5, 0, 0]),
            "Jaw": rot([0, 0, 0, 0], [0.3, 35, 0, 0], [1.7, 35, 0, 0], [2.0, 5, 0, 0]),
            "LeftUpperArm": rot([0, 10, 75, 20], [0.3, -20, 20, 30], [1.7, -20, 20, 30], [2.0, 10, 75, 20]),
            "RightUpperArm": rot([0, 10, -75, -20], [0.3, -20, -20, -30], [1.7, -20, -20, -30], [2.0, 10, -75, -20]),
        },
        "events": [{"time": 0.3, "function": "Scream"}],
        "curves": {"Screaming": {"interpolation": "smooth", "keys": [[0, 0], [0.3, 1], [1.7, 1], [2.0, 0]]}},
    }


def death():
    length = 1.5
    return {
        "name": "zombie_death", "rig": "humanoid", "length": length, "loop": False,
        "bones": {
            "Hips": {"position": [[0, 0, 0.95, 0], [0.5, 0, 0.7, -0.1], [1.1, 0, 0.2, -0.5], [1.5, 0, 0.12, -0.6]],
                     "rotation": [[0, 0, 0, 0], [0.5, -20, 0, 5], [1.1, -80, 0, 10], [1.5, -90, 0, 10]]},
            "Spine": rot([0, 8, 0, 0], [0.5, -15, 0, 0], [1.5, 0, 0, 0]),
            "Head": rot([0, -5, 0, 0], [0.5, -30, 0, 0], [1.2, 20, 20, 0], [1.5, 10, 30, 0]),
            "LeftUpperLeg": rot([0, 0, 0, 0], [0.5, -40, 0, 0], [1.5, -10, 0, 15]),
            "LeftLowerLeg": rot([0, 0, 0, 0], [0.5, 60, 0, 0], [1.5, 10, 0, 0]),
            "RightUpperLeg": rot([0, 0, 0, 0], [0.5, -20, 0, 0], [1.5, -5, 0, -20]),
            "RightLowerLeg": rot([0, 0, 0, 0], [0.5, 40, 0, 0], [1.5, 5, 0, 0]),
            "LeftUpperArm": rot([0, 10, 75, 20], [0.6, -60, 20, 60], [1.5, 0, 0, 10]),
            "RightUpperArm": rot([0, 10, -75, -20], [0.6, -60, -20, -60], [1.5, 0, 0, -10]),
        },
        "events": [{"time": 1.1, "function": "BodyFall"}],
    }


def limp_legs():
    """Lower-body layer for a wounded leg: the right leg drags."""
    length = 1.4
    return {
        "name": "zombie_limp_legs", "rig": "humanoid", "length": length, "loop": True,
        "bones": {
            "LeftUpperLeg": rot(*loop_keys(length, [(0.0, -25, 0, 0), (0.5, 20, 0, 0)])),
            "LeftLowerLeg": rot(*loop_keys(length, [(0.0, 5, 0, 0), (0.3, 15, 0, 0), (0.75, 50, 0, 0)])),
            "RightUpperLeg": rot(*loop_keys(length, [(0.0, 10, 0, -8), (0.5, -5, 0, -10)])),
            "RightLowerLeg": rot([0, 5, 0, 0]),
            "RightFoot": rot([0, 20, 0, 0]),
        },
    }


def arm_hang():
    """Upper-body layer for a wounded torso: the right arm hangs, the body bends to that side."""
    return {
        "name": "zombie_arm_hang", "rig": "humanoid", "length": 1.0, "loop": True,
        "bones": {
            "Spine": rot([0, 15, 0, -8]),
            "Chest": rot([0, 10, 0, -6]),
            "RightShoulder": rot([0, 0, 0, -15]),
            "RightUpperArm": rot([0, 0, -10, -80]),
            "RightLowerArm": rot([0, 0, -5, 0]),
        },
    }


# Weapons: a generic rig under the weapon entity, "Body" (the model, rest at the origin) with
# "Slide" (rest (0, 0.03, 0)), "Magazine" (rest (0, -0.06, -0.02)) and "Trigger" (rest (0, -0.02, 0))
# below it.
def weapon_clips():
    body_rest = [0, 0, 0]
    slide = [0, 0.03, 0]
    mag = [0, -0.06, -0.02]
    return [
        {"name": "weapon_idle", "rig": "generic", "length": 2.0, "loop": True,
         "bones": {"Body": {"position": [[0] + body_rest, [1.0, 0, -0.004, 0], [2.0] + body_rest],
                            "rotation": [[0, 0, 0, 0], [1.0, 0.6, 0, 0.4], [2.0, 0, 0, 0]]}}},
        {"name": "weapon_fire", "rig": "generic", "length": 0.15, "loop": False,
         "bones": {"Body": {"position": [[0] + body_rest, [0.03, 0, 0.005, -0.035], [0.15] + body_rest],
                            "rotation": [[0, 0, 0, 0], [0.03, -5, 0, 0], [0.15, 0, 0, 0]]},
                   "Slide": {"position": [[0] + slide, [0.03, 0, 0.03, -0.045], [0.1] + slide]},
                   "Trigger": {"rotation": [[0, 0, 0, 0], [0.02, 20, 0, 0], [0.1, 0, 0, 0]]}}},
        {"name": "weapon_reload", "rig": "generic", "length": 1.6, "loop": False,
         "bones": {"Body": {"rotation": [[0, 0, 0, 0], [0.25, 10, 0, 30], [1.3, 10, 0, 30], [1.6, 0, 0, 0]],
                            "position": [[0] + body_rest, [0.25, 0, -0.03, 0], [1.3, 0, -0.03, 0], [1.6] + body_rest]},
                   "Magazine": {"position": [[0] + mag, [0.3] + mag, [0.45, 0, -0.3, -0.02], [0.8, 0, -0.3, -0.02],
                                             [1.05] + mag]},
                   "Slide": {"position": [[0] + slide, [1.2] + slide, [1.3, 0, 0.03, -0.045], [1.4] + slide]}},
         "events": [{"time": 0.3, "function": "MagazineOut"}, {"time": 1.05, "function": "MagazineIn"},
                    {"time": 1.4, "function": "SlideRelease"}]},
        {"name": "weapon_draw", "rig": "generic", "length": 0.5, "loop": False,
         "bones": {"Body": {"position": [[0, 0, -0.3, -0.05], [0.35, 0, 0.01, 0], [0.5] + body_rest],
                            "rotation": [[0, 60, 0, 10], [0.35, -3, 0, 0], [0.5, 0, 0, 0]]}}},
        {"name": "weapon_holster", "rig": "generic", "length": 0.4, "loop": False,
         "bones": {"Body": {"position": [[0] + body_rest, [0.4, 0, -0.3, -0.05]],
                            "rotation": [[0, 0, 0, 0], [0.4, 60, 0, 10]]}}},
        # The shotgun's pump after a shot: the gun tips up, the fore-end (the "Slide") goes back
        # and forward, and the clip ends, so the next shot can follow it.
        {"name": "weapon_pump", "rig": "generic", "length": 0.45, "loop": False,
         "bones": {"Body": {"position": [[0] + body_rest, [0.15, 0, 0.01, -0.02], [0.45] + body_rest],
                            "rotation": [[0, 0, 0, 0], [0.15, -8, 0, -6], [0.45, 0, 0, 0]]},
                   "Slide": {"position": [[0] + slide, [0.15, 0, 0.03, -0.08], [0.3] + slide]}}},
    ]


# Melee: the same generic rig, its "Body" the blade or the bat. Each swing reaches its hit
# (the middle of the view) at the moment the weapon's ray is cast: 0.2 s into the knife's
# strikes, 0.3 s into the bat's.
def melee_clips():
    rest = [0, 0, 0]
    return [
        {"name": "melee_slash", "rig": "generic", "length": 0.5, "loop": False,
         "bones": {"Body": {"position": [[0, 0.12, -0.06, -0.12], [0.2, -0.02, 0.06, 0.12],
                                         [0.35, -0.16, 0.0, 0.06], [0.5, -0.2, -0.2, -0.1]],
                            "rotation": [[0, -30, 60, 0], [0.2, 0, -10, 0], [0.35, 10, -60, 0],
                                         [0.5, 20, -70, 0]]}}},
        {"name": "melee_stab", "rig": "generic", "length": 0.45, "loop": False,
         "bones": {"Body": {"position": [[0, 0, -0.12, -0.15], [0.2, -0.04, 0.04, 0.18], [0.45, 0, -0.14, -0.15]],
                            "rotation": [[0, 20, 0, 0], [0.2, 0, 0, 0], [0.45, 20, 0, 0]]}}},
        {"name": "bat_swing", "rig": "generic", "length": 0.7, "loop": False,
         "bones": {"Body": {"position": [[0] + rest, [0.15, 0.08, 0.05, -0.05], [0.3, -0.12, 0.0, 0.15],
                                         [0.45, -0.3, -0.05, 0.05], [0.7] + rest],
                            "rotation": [[0, 0, 0, 0], [0.15, -20, 40, 20], [0.3, 60, -20, 60],
                                         [0.45, 70, -60, 70], [0.7, 0, 0, 0]]}}},
        {"name": "bat_draw", "rig": "generic", "length": 0.5, "loop": False,
         "bones": {"Body": {"position": [[0, 0, -0.4, -0.05], [0.5] + rest],
                            "rotation": [[0, 50, 0, 0], [0.5, 0, 0, 0]]}}},
        {"name": "bat_hide", "rig": "generic", "length": 0.4, "loop": False,
         "bones": {"Body": {"position": [[0] + rest, [0.4, 0, -0.4, -0.05]],
                            "rotation": [[0, 0, 0, 0], [0.4, 50, 0, 0]]}}},
    ]


# Screens: curve-only clips for fading a canvas group ("Alpha" 0 to 1 and back).
def ui_clips():
    return [
        {"name": "CanvasGroupFadeIn", "rig": "generic", "length": 0.25, "loop": False,
         "curves": {"Alpha": {"interpolation": "smooth", "keys": [[0, 0], [0.25, 1]]}}},
        {"name": "CanvasGroupFadeOut", "rig": "generic", "length": 0.25, "loop": False,
         "curves": {"Alpha": {"interpolation": "smooth", "keys": [[0, 1], [0.25, 0]]}}},
    ]


def main():
    os.makedirs(OUT, exist_ok=True)
    clips = [
        idle(),
        locomotion("zombie_walk", 1.2, 1.0, thigh=25, knee=45, lean=10, bob=0.02, arm_swing=8),
        locomotion("zombie_jog", 0.8, 2.0, thigh=35, knee=70, lean=18, bob=0.04, arm_swing=15),
        locomotion("zombie_run", 0.6, 3.6, thigh=45, knee=95, lean=25, bob=0.06, arm_swing=25),
        attack("Right"), attack("Left"), feed(),
        hit("front"), hit("back"), hit("left"), hit("right"),
        crawl(), stand_up("front"), stand_up("back"), rise(), scream(), death(), limp_legs(), arm_hang(),
    ] + weapon_clips() + melee_clips() + ui_clips()
    for c in clips:
        write_clip(c)
    print(f"wrote {len(clips)} clips to {os.path.normpath(OUT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
