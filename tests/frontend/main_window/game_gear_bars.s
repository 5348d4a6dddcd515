; A Game Gear picture for the linked pair: sixteen colours as bars 8 pixels
; wide across the whole screen (tile t is colour t throughout; name-table
; column c shows tile c mod 16), on Game Gear colour RAM (two bytes a colour).
; The display stays off until VRAM is filled: with it on, writes this close
; together miss the VDP's access slots.
        .org 0
        di
        ld sp,0xdff0
        ld hl,registers
        ld b,registers_end-registers
        ld c,0xbf
        otir
        xor a                   ; VRAM write at 0x0000: tiles 0-15
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld d,0                  ; the tile, which is its colour
tile:   ld e,8                  ; rows
row:    ld c,d
        ld b,4                  ; bit planes
plane:  srl c
        sbc a,a                 ; 0xff where the colour has the plane's bit
        out (0xbe),a
        djnz plane
        dec e
        jr nz,row
        inc d
        bit 4,d
        jr z,tile
        xor a                   ; VRAM write at 0x3800: the name table
        out (0xbf),a
        ld a,0x78
        out (0xbf),a
        ld bc,32*28
name:   ld a,c
        and 0x0f
        out (0xbe),a
        xor a
        out (0xbe),a
        dec bc
        ld a,b
        or c
        jr nz,name
        xor a                   ; VRAM write at 0x3f00: no sprites (a Y of
        out (0xbf),a            ; 0xd0 ends the list)
        ld a,0x7f
        out (0xbf),a
        ld a,0xd0
        out (0xbe),a
        xor a                   ; colour RAM 0: the background palette
        out (0xbf),a
        ld a,0xc0
        out (0xbf),a
        ld hl,palette
        ld b,palette_end-palette
        ld c,0xbe
        otir
        ld a,0x40               ; register 1: display on, no interrupts
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
done:   jr done

; Register value, then 0x80 + register number.
registers:
        .byte 0x04,0x80         ; mode 4
        .byte 0x00,0x81         ; display off while VRAM is filled
        .byte 0xff,0x82         ; name table at 0x3800
        .byte 0xff,0x85         ; sprite table at 0x3f00
        .byte 0xfb,0x86         ; sprite tiles from 0x0000
        .byte 0x00,0x87         ; border: sprite colour 0
        .byte 0xff,0x8a         ; no line interrupts
registers_end:

; GGGGRRRR, then ----BBBB.
palette:
        .byte 0x00,0x00, 0x0f,0x00, 0x8f,0x00, 0xff,0x00
        .byte 0xf8,0x00, 0xf0,0x00, 0xf0,0x08, 0xf0,0x0f
        .byte 0x80,0x0f, 0x00,0x0f, 0x08,0x0f, 0x0f,0x0f
        .byte 0x0f,0x08, 0x88,0x08, 0xcc,0x0c, 0xff,0x0f
palette_end:
