; Graphics I (M1 to M4 clear) with the 16 colours side by side: each pair
; of tile columns shows name 8i, whose pattern rows are 0xF0, and whose
; group's colour byte is i << 4 | (i + 8) & 15, so colour i fills the left
; half of the pair's tiles and colour (i + 8) & 15 the right half, on every
; line. The backdrop is colour 0; no sprites.
        .org 0
        di
        ld hl,registers
        ld bc,0x10bf            ; 8 registers, display off
        otir

        xor a                   ; patterns at 0x0000: every row 0xF0
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld de,2048
patterns:
        ld a,0xf0
        out (0xbe),a
        dec de
        ld a,d
        or e
        jr nz,patterns

        xor a                   ; colours at 0x2000
        out (0xbf),a
        ld a,0x60
        out (0xbf),a
        ld hl,colours
        ld bc,0x10be
        otir

        xor a                   ; names at 0x3800: name 8 x (column / 2)
        out (0xbf),a
        ld a,0x78
        out (0xbf),a
        ld d,24
row:    ld e,0
cell:   ld a,e
        and 0x1e
        rlca
        rlca
        out (0xbe),a
        inc e
        ld a,e
        cp 32
        jr nz,cell
        dec d
        jr nz,row

        xor a                   ; sprite table at 0x3B00: the end marker first
        out (0xbf),a
        ld a,0x7b
        out (0xbf),a
        ld a,0xd0
        out (0xbe),a

        ld a,0xc0               ; display on
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
stop:   jr stop

registers:
        .db 0x00, 0x80          ; M2 and M4 clear
        .db 0x80, 0x81          ; 16 KiB, display off, M1 and M3 clear
        .db 0x0e, 0x82          ; names at 0x3800
        .db 0x80, 0x83          ; colours at 0x2000
        .db 0x00, 0x84          ; patterns at 0x0000
        .db 0x76, 0x85          ; sprites at 0x3B00
        .db 0x03, 0x86          ; sprite patterns at 0x1800
        .db 0x00, 0x87          ; backdrop 0
colours:
        .db 0x08, 0x19, 0x2a, 0x3b, 0x4c, 0x5d, 0x6e, 0x7f
        .db 0x80, 0x91, 0xa2, 0xb3, 0xc4, 0xd5, 0xe6, 0xf7
